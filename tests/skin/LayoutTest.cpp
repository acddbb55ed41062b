/*
 * Checks the DPI scaling and child-window layout code. CDpiScaler reads the screen resolution
 * through a supplied function on first use and scales design lengths by it relative to 96,
 * rounding halves away from zero. LookupLayoutValue supplies each control id's flag bits and
 * margins, and placeChild turns one recorded child and a new client size into a rectangle.
 * ChildWndLayout records the children present at Attach and moves them on each OnSize, so Attach
 * must come first and children added later are left alone.
 */
#include "skin/ChildWndLayout.h"
#include "skin/ControlId.h"
#include "skin/DpiScaler.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>
#include <optional>

namespace {

// Builds a scaler whose resolution function always reports the given horizontal and vertical DPI.
CDpiScaler scalerAt(int dpiX, int dpiY)
{
    return CDpiScaler([dpiX, dpiY] { return std::optional<QSize>(QSize(dpiX, dpiY)); });
}

// Each length is scaled by dpi / 96 and rounded half away from zero. For example, 686 at 120 gives
// 857.5 and so 858, 7 at 144 gives 10.5 and so 11, -3 at 120 gives -3.75 and so -4, and 5 at 72
// gives 3.75 and so 4.
TEST(DpiScaler, ScalesDesignLengthsToTheScreenResolution)
{
    struct Case {
        int dpi;
        int n;
        int expected;
    };
    for (const Case& c : {Case{120, 1020, 1275}, Case{120, 686, 858}, Case{96, 686, 686}, Case{144, 7, 11},
                          Case{120, -3, -4}, Case{72, 5, 4}}) {
        CDpiScaler scaler = scalerAt(c.dpi, c.dpi);
        EXPECT_EQ(scaler.ScaleX(c.n), c.expected) << c.dpi << " " << c.n;
        EXPECT_EQ(scaler.ScaleY(c.n), c.expected) << c.dpi << " " << c.n;
    }
}

// Scaling moves each edge rather than the size. At 144 DPI the top 177 becomes 265.5 and so 266,
// and the bottom 312 becomes 468. The height is then 468 - 266 = 202, where scaling 135 directly
// would give 202.5 and so 203.
TEST(DpiScaler, ScalesRectangleEdgesOnTheirOwnAxis)
{
    CDpiScaler scaler = scalerAt(120, 144);
    QRect rect(0, 0, 1020, 686);
    scaler.ScaleRect(rect);
    EXPECT_EQ(rect, QRect(0, 0, 1275, 1029));

    QRect offset(500, 177, 123, 135); // edges 500..623, 177..312
    scaler.ScaleRect(offset);
    EXPECT_EQ(offset.x(), 625);
    EXPECT_EQ(offset.x() + offset.width(), 779);
    EXPECT_EQ(offset.y(), 266);
    EXPECT_EQ(offset.y() + offset.height(), 468);
}

// The resolution function is called once per scaler, however many lengths are scaled; when it
// returns no value the scaler keeps 96 and lengths pass through unchanged.
TEST(DpiScaler, ReadsTheScreenOnceAndKeeps96AfterAFailedRead)
{
    int reads = 0;
    CDpiScaler failing([&reads] {
        ++reads;
        return std::optional<QSize>();
    });
    EXPECT_EQ(failing.ScaleX(1020), 1020);
    EXPECT_EQ(failing.ScaleY(686), 686);
    EXPECT_EQ(failing.ScaleX(5), 5);
    EXPECT_EQ(reads, 1);

    int goodReads = 0;
    CDpiScaler good([&goodReads] {
        ++goodReads;
        return std::optional<QSize>(QSize(120, 120));
    });
    EXPECT_EQ(good.ScaleY(686), 858);
    EXPECT_EQ(good.ScaleX(1020), 1275);
    EXPECT_EQ(goodReads, 1);
}

// MulDiv(a, b, c) is a times b over c, rounded half away from zero: 2.5 becomes 3 and -2.5 becomes
// -3. A zero divisor gives -1, and 2^30 times 4 exceeds int yet yields 2^29.
TEST(DpiScaler, MulDivRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(CDpiScaler::MulDiv(5, 1, 2), 3);
    EXPECT_EQ(CDpiScaler::MulDiv(-5, 1, 2), -3);
    EXPECT_EQ(CDpiScaler::MulDiv(5, -1, 2), -3);
    EXPECT_EQ(CDpiScaler::MulDiv(7, 3, 0), -1);
    EXPECT_EQ(CDpiScaler::MulDiv(1 << 30, 4, 8), 1 << 29); // no overflow in the product
}

// Rows are found by control id and columns by exact, case-sensitive name. An unknown id, a wrongly
// cased name and an unknown column all give 1.
TEST(LayoutTable, LooksUpColumnsByIdAndExactName)
{
    struct Case {
        int id;
        const char* column;
        int expected;
    };
    for (const Case& c : {Case{1001, "ControlBits", 0x80}, Case{1001, "RawTMargin", 6}, Case{1001, "RawRMargin", 116},
                          Case{1001, "RawLMargin", 0}, Case{1230, "RawRMargin", 151}, Case{1284, "RawRMargin", 11},
                          Case{1011, "ControlBits", 0x200}, Case{1011, "RawTMargin", 140},
                          Case{1011, "RawBMargin", 28}, Case{155, "RawRMargin", 8}, Case{155, "RawBMargin", 70},
                          Case{129, "ControlBits", 0x40}, Case{1101, "ControlBits", 0x100},
                          Case{1107, "ControlBits", 0x3}, Case{1193, "ControlBits", 0x3},
                          Case{1032, "ControlBits", 0x400}, Case{4242, "ControlBits", 1},
                          Case{4242, "RawTMargin", 1}, Case{1001, "controlbits", 1}, Case{1001, "Width", 1}}) {
        EXPECT_EQ(LookupLayoutValue(c.id, QString::fromLatin1(c.column)), c.expected) << c.id << " " << c.column;
    }
}

// The record lambda stores the child's rectangle and its ratios to a 400 x 300 client; worked for
// 600 x 500. 0x1 scales the position: 40 x 1.5 = 60 and 30 x 5/3 = 50. 0x8 makes the width 600 -
// 15 - 40 = 545. 0x200 sets the top to its margin 140 and the height to 500 - 28 - 140 = 332. 0x80
// pins the right edge 116 from the right at the top margin 6, so x = 600 - 116 - 32 = 452. 0x100
// gives x = 600 - 28 - 140 = 432 and y = 500 - 28 - 32 = 440.
TEST(LayoutRules, PlaceEachKindOfChildForANewClientSize)
{
    // Attached on a 400 x 300 client; resized to 600 x 500.
    const auto record = [](unsigned flags, QRect r, int rightMargin = 0, int topMargin = 0, int bottomMargin = 0) {
        ChildWndInfo info;
        info.flags = flags;
        info.left = r.x(), info.top = r.y(), info.width = r.width(), info.height = r.height();
        info.xRatio = r.x() / 400.0, info.yRatio = r.y() / 300.0;
        info.widthRatio = r.width() / 400.0, info.heightRatio = r.height() / 300.0;
        info.rightMargin = rightMargin, info.topMargin = topMargin, info.bottomMargin = bottomMargin;
        return info;
    };
    struct Case {
        const char* what;
        ChildWndInfo info;
        QRect expected;
    };
    // With 0x40 and 0x100 both set, the result is 0x100's alone, and 0x400 keeps the child where
    // it was despite 0x3. Scaled products are truncated, not rounded: 1 x 1.5 stays 1, and 3 x 1.5
    // = 4.5 becomes 4.
    const Case cases[] = {
        {"position scales", record(0x1, {40, 30, 100, 20}), {60, 50, 100, 20}},
        {"position and size scale", record(0x3, {40, 30, 100, 60}), {60, 50, 150, 100}},
        {"size scales only", record(0x2, {40, 30, 100, 60}), {40, 30, 150, 100}},
        {"stretch right", record(0x8, {40, 30, 100, 20}, 15), {40, 30, 545, 20}},
        {"stretch bottom", record(0x20, {40, 30, 100, 20}, 0, 0, 25), {40, 30, 100, 445}},
        {"stretch right and bottom", record(0x40, {301, 134, 50, 50}, 28, 0, 28), {301, 134, 271, 338}},
        {"top margin, stretch bottom", record(0x200, {49, 135, 244, 100}, 0, 140, 28), {49, 140, 244, 332}},
        {"pin top right", record(0x80, {200, 10, 32, 24}, 116, 6), {452, 6, 32, 24}},
        {"pin bottom right", record(0x100, {10, 10, 140, 32}, 28, 0, 28), {432, 440, 140, 32}},
        {"never moves", record(0x400 | 0x3, {312, 20, 70, 62}), {312, 20, 70, 62}},
        {"later bit wins", record(0x40 | 0x100, {10, 10, 140, 32}, 28, 0, 28), {432, 440, 140, 32}},
        {"products truncate", record(0x3, {1, 1, 3, 3}), {1, 1, 4, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChildWndLayout::placeChild(c.info, 600, 500), c.expected) << c.what;
}

// Owns the dialog widget. add makes a child of it, gives it a control id and places it, so the
// children are deleted with the dialog.
struct Dialog {
    std::unique_ptr<QWidget> widget = std::make_unique<QWidget>();
    QWidget* add(int id, QRect geometry)
    {
        auto* child = new QWidget(widget.get());
        skin::setControlId(child, id);
        child->setGeometry(geometry);
        return child;
    }
};

// Each child follows its id's rule from the table, matching placeChild. Id 4242, absent from the
// table, gets flags 1 and only moves. Id 1001 stays pinned 116 from the right at y 6 for widths
// 150 to 1200, and 1006 never moves. A child created after Attach has no record and stays in
// place.
TEST(ChildWndLayout, MovesAttachedChildrenByTheirIdsRules)
{
    Dialog d;
    d.widget->resize(400, 300);
    QWidget* free = d.add(4242, {40, 30, 100, 20});
    QWidget* list = d.add(1015, {40, 30, 100, 60});
    QWidget* setup = d.add(1001, {200, 10, 32, 24});
    QWidget* tree = d.add(1011, {49, 135, 244, 100});
    QWidget* page = d.add(129, {301, 134, 50, 50});
    QWidget* crawl = d.add(1101, {10, 10, 140, 32});
    QWidget* newButton = d.add(1006, {312, 20, 70, 62});
    ChildWndLayout layout;
    layout.Attach(d.widget.get());
    QWidget* late = d.add(1015, {5, 5, 10, 10}); // created after attach: no record

    d.widget->resize(600, 500);
    layout.OnSize(600, 500);

    EXPECT_EQ(free->geometry(), QRect(60, 50, 100, 20));
    EXPECT_EQ(list->geometry(), QRect(60, 50, 150, 100));
    EXPECT_EQ(setup->geometry(), QRect(452, 6, 32, 24));
    EXPECT_EQ(tree->geometry(), QRect(49, 140, 244, 332));
    EXPECT_EQ(page->geometry(), QRect(301, 134, 271, 338));
    EXPECT_EQ(crawl->geometry(), QRect(432, 440, 140, 32));
    EXPECT_EQ(newButton->geometry(), QRect(312, 20, 70, 62));
    EXPECT_EQ(late->geometry(), QRect(5, 5, 10, 10));
    for (int width : {150, 700, 1200}) {
        layout.OnSize(width, 500);
        EXPECT_EQ(setup->y(), 6);
        EXPECT_EQ(setup->x() + setup->width(), width - 116);
    }
}

// Passing through sizes down to 1 x 1 and back to the attach size must restore every child
// exactly. That holds only if each placement starts from the values recorded at Attach, since at 1
// x 1 a scaled size truncates toward zero.
TEST(ChildWndLayout, ResizeRoundTripBringsEveryChildBack)
{
    Dialog d;
    d.widget->resize(531, 349);
    const QRect places[] = {{37, 23, 113, 41}, {1, 2, 529, 345}, {261, 171, 7, 3}, {490, 300, 41, 49}, {0, 0, 49, 1}};
    std::vector<QWidget*> children;
    for (const QRect& r : places) {
        children.push_back(d.add(4242, r));
        children.push_back(d.add(1016, r));
    }
    ChildWndLayout layout;
    layout.Attach(d.widget.get());
    for (QSize size : {QSize(800, 600), QSize(123, 77), QSize(1, 1), QSize(2000, 1500), QSize(531, 349)})
        layout.OnSize(size.width(), size.height());
    for (size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ(children[i]->geometry(), places[i / 2]) << i;
}

// Records are kept per widget, not per id: both id 1015 children double in position and size when
// going from 100 x 100 to 200 x 200.
TEST(ChildWndLayout, KeepsARecordPerWidgetEvenWhenIdsRepeat)
{
    Dialog d;
    d.widget->resize(100, 100);
    QWidget* first = d.add(1015, {10, 10, 20, 20});
    QWidget* second = d.add(1015, {50, 50, 40, 40});
    ChildWndLayout layout;
    layout.Attach(d.widget.get());
    layout.OnSize(200, 200);
    EXPECT_EQ(first->geometry(), QRect(20, 20, 40, 40));
    EXPECT_EQ(second->geometry(), QRect(100, 100, 80, 80));
}

// A 0 x 0 dialog gives ratios of 0 instead of dividing by zero, so a scaling child collapses to
// (0, 0, 0, 0) at any later size.
TEST(ChildWndLayout, ZeroSizedDialogGivesZeroRatios)
{
    Dialog d;
    d.widget->resize(0, 0);
    QWidget* child = d.add(1015, {10, 20, 30, 40});
    ChildWndLayout layout;
    layout.Attach(d.widget.get());
    const ChildWndInfo* info = layout.recordOf(child);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->xRatio, 0.0);
    EXPECT_EQ(info->heightRatio, 0.0);
    layout.OnSize(300, 200);
    EXPECT_EQ(child->geometry(), QRect(0, 0, 0, 0));
}

// The id map supplies ids for children that carry none. The child with id 0 is treated as 1001 and
// pinned 116 from the right, so x = 600 - 116 - 32 = 452.
TEST(ChildWndLayout, IdMapNamesChildrenWithoutAnId)
{
    Dialog d;
    d.widget->resize(400, 300);
    QWidget* anonymous = d.add(0, {200, 10, 32, 24});
    QHash<const QWidget*, int> ids{{anonymous, 1001}};
    ChildWndLayout layout;
    layout.Attach(d.widget.get(), &ids);
    layout.OnSize(600, 300);
    EXPECT_EQ(anonymous->geometry(), QRect(452, 6, 32, 24));
}

// A layout never attached, attached to no dialog, or whose dialog is gone moves nothing.
TEST(ChildWndLayout, MovesNothingWithoutADialog)
{
    Dialog d;
    d.widget->resize(100, 100);
    QWidget* child = d.add(1015, {10, 10, 10, 10});
    const QRect where(10, 10, 10, 10);

    ChildWndLayout unattached;
    unattached.OnSize(200, 200);
    EXPECT_EQ(unattached.recordOf(child), nullptr);
    EXPECT_EQ(child->geometry(), where);

    ChildWndLayout detached;
    detached.Attach(d.widget.get());
    ASSERT_NE(detached.recordOf(child), nullptr);
    // Attaching to null drops the records taken from the earlier dialog.
    detached.Attach(nullptr);
    detached.OnSize(200, 200);
    EXPECT_EQ(detached.recordOf(child), nullptr);
    EXPECT_EQ(child->geometry(), where);

    ChildWndLayout orphaned;
    orphaned.Attach(d.widget.get());
    QWidget survivor; // the child outlives its dialog
    child->setParent(&survivor);
    // Once the dialog is destroyed, OnSize must not touch the child that was moved to another
    // parent.
    d.widget.reset();
    orphaned.OnSize(200, 200);
    EXPECT_EQ(child->geometry(), where);
}

} // namespace
