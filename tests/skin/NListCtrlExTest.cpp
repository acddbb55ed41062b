/*
 * Tests for text fitting, the list control with its sortable header, and row cell storage, each
 * run through public calls only. The list tests build a shown widget, wait for it to be exposed,
 * then either send mouse events or grab the viewport and read pixel colours at chosen points.
 * ShownList sets up a one-column list, and column() reads a column back in display order.
 * showsPicture() searches a grabbed header image for a bitmap. Pixel probes take their positions
 * from visualRect and section geometry, so they follow the layout rather than fixed coordinates.
 */
#include "skin/Artwork.h"
#include "skin/FitText.h"
#include "skin/NListCtrlEx.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A list of one column with the given texts, shown and laid out.
struct ShownList {
    // The column is 20 px narrower than the widget. With the default width of 300, column 0 covers
    // x 0..279, so x = 295 lies right of every column.
    explicit ShownList(const QStringList& texts, int width = 300)
    {
        // The height is fixed at 200, so a short list leaves empty viewport below its rows. Tests
        // use that space for clicks and moves that hit no item.
        list.resize(width, 200);
        list.InsertColumn(0, "Name", LVCFMT_LEFT, width - 20);
        for (const QString& t : texts)
            list.InsertItem(list.GetItemCount(), t);
        list.show();
        // Until the window is exposed, visualRect and grab() do not reflect a laid-out view.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
    }
    QImage grab() { return list.viewport()->grab().toImage(); }
    // The point is at the row's vertical centre. The default x of 150 falls in the text part of
    // the column; callers pass x = 8 to land on the row's icon.
    QPoint inRow(int item, int x = 150) const
    {
        const QRect r = list.visualRect(list.Rows()->index(item, 0));
        return QPoint(x, r.center().y());
    }
    CNListCtrlEx list;
};

// Reads rows 0..count-1 in their current order, so after a sort it returns the sorted order.
QStringList column(const CNListCtrlEx& list, int c)
{
    QStringList out;
    for (int i = 0; i < list.GetItemCount(); ++i)
        out << list.GetItemText(i, c);
    return out;
}

} // namespace

// The last argument is a margin: the test expects the text unchanged when its advance plus 12 is
// at most the width. For example, whole + 12 keeps it whole, while whole + 11 forces a cut.
TEST(FitText, CutsToAPrefixWithDots)
{
    const QFontMetrics m(QApplication::font());
    const QString text = "http://www.example.com/a/very/long/address.html";
    const int whole = m.horizontalAdvance(text);
    struct Case {
        QString text;
        int width;
        bool whole;
    };
    const Case cases[] = {
        {text, whole + 12, true}, // fits with exactly the margin to spare
        {text, whole + 11, false}, // one pixel short
        {text, 120, false},
        {text, 1, false}, // nothing fits: first character and dots
        {"", 1, true},
        {"x", 0, false},
    };
    // Cases flagged whole must come back unchanged. This includes the empty text even at width 1.
    // Every other case must come back as a prefix followed by "...".
    for (const Case& c : cases) {
        const QString fitted = skin::fitText(m, c.text, c.width, 12);
        if (c.whole) {
            EXPECT_EQ(fitted, c.text) << c.width;
            continue;
        }
        ASSERT_TRUE(fitted.endsWith("...")) << fitted.toStdString();
        const QString prefix = fitted.chopped(3);
        EXPECT_GE(prefix.size(), 1);
        EXPECT_TRUE(c.text.startsWith(prefix));
        // A one-character prefix is the shortest result and may exceed the width: at width 1 it is
        // still the first character plus dots. The width bound is therefore only checked for
        // longer prefixes.
        if (prefix.size() > 1) {
            EXPECT_LE(m.horizontalAdvance(fitted) + 12, c.width);
        }
        // Checks that the prefix is the longest one: adding the next character plus dots would
        // overflow. The check is skipped when that next step would already be the whole text.
        if (prefix.size() + 1 < c.text.size()) { // one more character would not have fitted
            EXPECT_GT(m.horizontalAdvance(c.text.left(prefix.size() + 1) + "...") + 12, c.width);
        }
    }
}

// A text too wide is drawn smaller, down to the smallest size asked for, and only then cut.
TEST(FitText, ShrinksTheFontBeforeItCuts)
{
    // Starts at 18 px. Here the last argument of fitInWidth is the smallest pixel size, as the
    // checks against 12 show, not a margin.
    QFont font = QApplication::font();
    font.setPixelSize(18);
    const QString text = "Scheduler";
    const int whole = QFontMetrics(font).horizontalAdvance(text);
    // A width equal to the text's own advance keeps the text whole at the starting size.
    const skin::FittedText fits = skin::fitInWidth(font, text, whole, 12);
    EXPECT_EQ(fits.text, text);
    EXPECT_EQ(fits.font.pixelSize(), 18);
    EXPECT_FALSE(fits.cut);

    // Eight pixels less forces a size between 12 and 17 whose advance fits, with no cut.
    const skin::FittedText smaller = skin::fitInWidth(font, text, whole - 8, 12);
    EXPECT_EQ(smaller.text, text);
    EXPECT_LT(smaller.font.pixelSize(), 18);
    EXPECT_GE(smaller.font.pixelSize(), 12);
    EXPECT_LE(QFontMetrics(smaller.font).horizontalAdvance(text), whole - 8);
    EXPECT_FALSE(smaller.cut);

    // At a third of the width even the 12 px floor is too wide, so the size stops at 12 and only
    // then is the text cut.
    const skin::FittedText cut = skin::fitInWidth(font, text, whole / 3, 12);
    EXPECT_EQ(cut.font.pixelSize(), 12);
    EXPECT_TRUE(cut.cut);
    EXPECT_TRUE(cut.text.endsWith("..."));
    EXPECT_LE(QFontMetrics(cut.font).horizontalAdvance(cut.text), whole / 3);
}

// x = 250 lies inside the 280-wide column, clear of the one-letter texts, so it samples background
// only. Row 0 shows the stripe and row 1 white.
TEST(NListCtrlEx, StripedRowsAndSelection)
{
    ShownList shown({"a", "b", "c"});
    shown.list.SetStripedRows(1);
    QImage image = shown.grab();
    EXPECT_EQ(image.pixelColor(shown.inRow(0, 250)), QColor(0xE5, 0xF0, 0xFA));
    EXPECT_EQ(image.pixelColor(shown.inRow(1, 250)), QColor(Qt::white));
    shown.list.setFocus();
    // With the selection always shown, row 1 takes the palette's Highlight colour and row 2 keeps
    // the stripe, so stripes fall on rows 0 and 2.
    shown.list.SelectItem(1);
    shown.list.SetShowSelectionAlways(true);
    image = shown.grab();
    EXPECT_EQ(image.pixelColor(shown.inRow(1, 250)), shown.list.palette().color(QPalette::Highlight));
    EXPECT_EQ(image.pixelColor(shown.inRow(2, 250)), QColor(0xE5, 0xF0, 0xFA));
    EXPECT_EQ(shown.list.GetFirstSelectedItem(), 1);
}

TEST(NListCtrlEx, SortsLengthFirstAndAlternates)
{
    // The expected orders compare length first, then code points. Descending gives "100" (3), "10"
    // (2), then the one-character texts b > a > B > 9.
    ShownList shown({"10", "9", "100", "b", "a", "B"});
    shown.list.SortItems(0); // ascending flag starts at 0: descending
    EXPECT_EQ(column(shown.list, 0), (QStringList{"100", "10", "b", "a", "B", "9"}));
    // (20, 5) lies in column 0's header, so each click re-sorts that column the other way.
    QTest::mouseClick(shown.list.Header()->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_EQ(column(shown.list, 0), (QStringList{"9", "B", "a", "b", "10", "100"}));
    // The flag reads false while the rows show ascending order, and true after the next click
    // shows descending order. The flag therefore holds the opposite of what is on screen.
    EXPECT_FALSE(shown.list.Header()->ascending);
    QTest::mouseClick(shown.list.Header()->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_EQ(column(shown.list, 0), (QStringList{"100", "10", "b", "a", "B", "9"}));
    EXPECT_TRUE(shown.list.Header()->ascending);
    // After SetSortable(0), a header click leaves the descending order from the last sort in
    // place.
    shown.list.SetSortable(0);
    QTest::mouseClick(shown.list.Header()->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_EQ(column(shown.list, 0).first(), "100");
}

// Whether every opaque pixel of the picture appears at one place inside the area of the image.
bool showsPicture(const QImage& image, const QRect& area, const QPixmap& picture)
{
    // Converting to ARGB32 makes qAlpha meaningful for every pattern pixel.
    const QImage pattern = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRect room = area.intersected(image.rect());
    // Tries every top-left position where the whole pattern fits inside the area clipped to the
    // image. This is a brute-force search, which is fine for small headers and bitmaps.
    for (int y = room.top(); y + pattern.height() <= room.bottom() + 1; ++y)
        for (int x = room.left(); x + pattern.width() <= room.right() + 1; ++x) {
            bool same = true;
            for (int py = 0; same && py < pattern.height(); ++py)
                for (int px = 0; same && px < pattern.width(); ++px) {
                    const QRgb want = pattern.pixel(px, py);
                    // Pattern pixels that are not fully opaque match anything. Opaque ones are
                    // compared on RGB only, masking off alpha on both sides.
                    same = qAlpha(want) < 255 || (image.pixel(x + px, y + py) & 0xFFFFFF) == (want & 0xFFFFFF);
                }
            if (same)
                return true;
        }
    return false;
}

TEST(NListCtrlEx, HeaderShowsTheArrowOfTheSortDirectionInTheSortColumnOnly)
{
    CNListCtrlEx list;
    list.resize(400, 150);
    list.InsertColumn(0, "Address", LVCFMT_LEFT, 180);
    list.InsertColumn(1, "Size", LVCFMT_LEFT, 180);
    list.InsertItem(0, "a");
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // The header's flag set: 308 (the list in descending order once it was sorted); clear: 307.
    const QPixmap flagSet = skin::loadBitmap(308), flagClear = skin::loadBitmap(307);
    ASSERT_FALSE(flagSet.isNull());
    ASSERT_FALSE(flagClear.isNull());
    CNHeaderCtrlEx* header = list.Header();
    // A section's inner part is 6 px in from each end and spans the header's full height. It is in
    // viewport coordinates so it matches the grabbed image.
    const auto textArea = [header](int column) {
        return QRect(header->sectionViewportPosition(column) + 6, 0, header->sectionSize(column) - 12, header->height());
    };
    // Before any click column 0 shows 308; each click flips the header's arrow and moves it.
    struct Step {
        const char* when;
        int clicked;
        int column;
        bool ascending;
    };
    // clicked = -1 means no click. ascending true selects flagSet as the picture that must appear,
    // and the other bitmap must not.
    const Step steps[] = {{"before any click", -1, 0, true}, {"click on column 0", 0, 0, false}, {"then on column 1", 1, 1, true}};
    for (const Step& s : steps) {
        if (s.clicked >= 0)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, textArea(s.clicked).center());
        // RGB32 gives every image pixel full alpha, so only its RGB takes part in the comparison.
        const QImage image = header->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPixmap& shown = s.ascending ? flagSet : flagClear;
        const QPixmap& other = s.ascending ? flagClear : flagSet;
        EXPECT_TRUE(showsPicture(image, textArea(s.column), shown)) << s.when;
        EXPECT_FALSE(showsPicture(image, textArea(s.column), other)) << s.when;
        // The column not sorted on must show neither bitmap.
        EXPECT_FALSE(showsPicture(image, textArea(1 - s.column), flagSet) || showsPicture(image, textArea(1 - s.column), flagClear))
            << s.when;
    }
}

TEST(NListCtrlEx, HeaderPaintsTheFlatFaceWithItsBandAndTheHoverFaceUnderThePointer)
{
    CNListCtrlEx list;
    list.resize(400, 150);
    list.InsertColumn(0, "A", LVCFMT_LEFT, 150);
    list.InsertColumn(1, "B", LVCFMT_LEFT, 150);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    CNHeaderCtrlEx* header = list.Header();
    const int height = header->viewport()->height();
    // Probes are placed relative to the bottom, up to 12 rows above it and at row 2 from the top.
    // A shorter header would push some of them out of the image.
    ASSERT_GE(height, 14);
    // The point is 100 px into section 0, so section 0 is the hovered face and section 1 the flat
    // one.
    const QPoint over(header->sectionViewportPosition(0) + 100, height / 2);
    QMouseEvent move(QEvent::MouseMove, over, header->viewport()->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // Sending the event directly updates the hover state synchronously, before the grab.
    QApplication::sendEvent(header->viewport(), &move);
    const QImage image = header->viewport()->grab().toImage();

    // Probes near each section's right end, clear of the caption and the arrow; bottom = height.
    struct Probe {
        const char* what;
        int section;
        int fromRight;
        int fromBottom;
        QColor colour;
    };
    const Probe probes[] = {
        {"flat face", 1, 3, height - 2, Qt::white},
        {"right edge", 1, 1, height / 2, QColor(0xD5, 0xD5, 0xD5)},
        {"bottom edge", 1, 3, 1, QColor(0xD5, 0xD5, 0xD5)},
        {"band, lowest rows", 1, 3, 3, QColor(0xF1, 0xF2, 0xF4)},
        {"band stops short of its end point", 1, 2, 3, Qt::white},
        {"band, middle rows", 1, 3, 7, QColor(0xF6, 0xF7, 0xF9)},
        {"band, top rows", 1, 3, 12, QColor(0xF7, 0xF8, 0xFA)},
        {"hover: right edge", 0, 1, height / 2, QColor(0xD5, 0xD5, 0xD5)},
        {"hover: right edge beside the band", 0, 1, 5, QColor(0xD5, 0xD5, 0xD5)},
        {"hover: bottom line", 0, 3, 1, QColor(0x94, 0xCB, 0xE7)},
        {"hover: band", 0, 3, 5, QColor(0xBD, 0xEF, 0xFF)},
        {"hover: band top", 0, 3, 11, QColor(0xE7, 0xF7, 0xFF)},
    };
    for (const Probe& p : probes) {
        // right is one past the section's last pixel in the viewport. So fromRight 1 is the
        // section's last column, and fromBottom 1 is the image's last row.
        const int right = header->sectionViewportPosition(p.section) + header->sectionSize(p.section);
        EXPECT_EQ(image.pixelColor(right - p.fromRight, height - p.fromBottom), p.colour) << p.what;
    }
}

// Column 0 covers x 0..99 and the right-aligned column 1 covers 100..219. The ink scan covers only
// column 1.
TEST(NListCtrlEx, CellsFitAndAlignByTheirColumn)
{
    CNListCtrlEx list;
    list.resize(400, 100);
    list.InsertColumn(0, "A", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "Size", LVCFMT_RIGHT, 120);
    list.InsertItem(0, "x");
    ASSERT_TRUE(list.SetItemText(0, 1, "12"));
    list.InsertItem(1, "y");
    ASSERT_TRUE(list.SetItemText(1, 1, "a text far too long for its column of the list"));
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QImage image = list.viewport()->grab().toImage();
    auto inkColumns = [&](int item) {
        const int y = list.visualRect(list.Rows()->index(item, 0)).center().y();
        int first = -1, last = -1;
        // A pixel counts as ink when its lightness is below 128, within four rows of the row's
        // centre. first and last are the leftmost and rightmost dark columns.
        for (int x = 100; x < 220; ++x)
            for (int dy = -4; dy <= 4; ++dy)
                if (image.pixelColor(x, y + dy).lightness() < 128) {
                    first = first < 0 ? x : first;
                    last = x;
                }
        return std::pair{first, last};
    };
    const auto [rightFirst, rightLast] = inkColumns(0);
    // "12" begins right of 160 and ends at least 6 px before the column's end at 220, so it sits
    // right-aligned with padding.
    EXPECT_GT(rightFirst, 160); // "12" sits at the right end of its cell
    EXPECT_LE(rightLast, 220 - 6);
    const auto [cutFirst, cutLast] = inkColumns(1);
    // Although the column is right-aligned, a text that has to be cut starts near the column's
    // left edge. The cut affects only drawing, as the next check shows.
    EXPECT_LT(cutFirst, 115); // a shortened text starts at the left
    EXPECT_EQ(list.GetItemText(1, 1), "a text far too long for its column of the list"); // the data stays whole
}

TEST(NListCtrlEx, DoubleClickAndIconPressSignals)
{
    ShownList shown({"a", "b"});
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    shown.list.SetImageList({icon});
    QSignalSpy doubles(&shown.list, &CNListCtrlEx::itemDoubleClicked);
    QSignalSpy icons(&shown.list, &CNListCtrlEx::iconClicked);

    QTest::mouseDClick(shown.list.viewport(), Qt::LeftButton, {}, shown.inRow(1));
    ASSERT_EQ(doubles.count(), 1);
    // The second signal argument is the item index. A double click below the rows reports -1.
    EXPECT_EQ(doubles.at(0).at(1).toInt(), 1);
    const QPoint empty(150, shown.list.viewport()->height() - 3); // below the rows
    QTest::mouseDClick(shown.list.viewport(), Qt::LeftButton, {}, empty);
    ASSERT_EQ(doubles.count(), 2);
    EXPECT_EQ(doubles.at(1).at(1).toInt(), -1);
    shown.list.clearSelection();
    shown.list.SelectItem(1);
    // A single click on empty space leaves the existing selection as it is.
    QTest::mouseClick(shown.list.viewport(), Qt::LeftButton, {}, empty);
    EXPECT_EQ(shown.list.GetSelectedItems(), QList<int>{1});

    // x = 8 hits the icon. With no owner window set, pressing it emits no iconClicked.
    QTest::mousePress(shown.list.viewport(), Qt::LeftButton, {}, shown.inRow(0, 8));
    EXPECT_EQ(icons.count(), 0); // no owner
    QObject owner;
    shown.list.SetOwnerWnd(&owner);
    QTest::mousePress(shown.list.viewport(), Qt::LeftButton, {}, shown.inRow(0, 8));
    // With an owner set, the icon press emits once with item 0. The press on the row's text at x =
    // 150 adds nothing.
    QTest::mousePress(shown.list.viewport(), Qt::LeftButton, {}, shown.inRow(0, 150));
    ASSERT_EQ(icons.count(), 1);
    EXPECT_EQ(icons.at(0).at(1).toInt(), 0);
}

// A row's texts read back as they were written, kept as given or packed into one string,
// whatever their length; a change to one cell leaves the others and every copy as they were.
TEST(RowCells, ReadLikeAListAndChangeOneCellAtATime)
{
    // Both the kept form and the packed form must hold a cell of 70000 characters.
    const QString longText(70000, u'x'); // packed, it ends beyond what 16 bits count
    const QStringList texts{"name", "", longText, "last"};
    const skin::RowCells given(texts);
    const skin::RowCells packed = skin::RowCells::fromViews({u"name", u"", longText, u"last"});
    // Reads are checked alike on both forms. Out-of-range indexes give an empty view or a null
    // value, and mid clamps its count to the cells that exist.
    for (const skin::RowCells& cells : {given, packed}) {
        ASSERT_EQ(cells.size(), 4);
        EXPECT_EQ(cells.toList(), texts);
        EXPECT_EQ(cells.view(2).size(), 70000);
        EXPECT_EQ(cells.view(3), u"last");
        EXPECT_EQ(cells.value(3), "last");
        EXPECT_TRUE(cells.value(1).isEmpty());
        EXPECT_TRUE(cells.value(4).isNull());
        EXPECT_TRUE(cells.view(-1).isEmpty());
        EXPECT_TRUE(cells.view(4).isEmpty());
        EXPECT_EQ(cells.mid(1, 2), QStringList({"", longText}));
        EXPECT_EQ(cells.mid(3, 9), QStringList{"last"});
        EXPECT_TRUE(cells.mid(7).isEmpty());
    }
    EXPECT_TRUE(skin::RowCells().isEmpty());
    EXPECT_TRUE(skin::RowCells::fromViews({}).isEmpty());

    struct Change {
        const char* what;
        std::function<void(skin::RowCells&)> change;
        QStringList expected;
    };
    // Setting or inserting past the end pads the gap with empty cells: set(5) on four cells adds
    // "" at 4 and "far" at 5. Negative indexes are ignored.
    const Change changes[] = {
        {"set within", [](skin::RowCells& c) { c.set(1, "size"); }, {"name", "size", longText, "last"}},
        {"set from its own text", [](skin::RowCells& c) { c.set(0, c.value(3)); }, {"last", "", longText, "last"}},
        {"set beyond the end", [](skin::RowCells& c) { c.set(5, "far"); }, {"name", "", longText, "last", "", "far"}},
        {"insert first", [](skin::RowCells& c) { c.insert(0, "new"); }, {"new", "name", "", longText, "last"}},
        {"insert at the end", [](skin::RowCells& c) { c.insert(4, "end"); }, {"name", "", longText, "last", "end"}},
        {"insert beyond the end", [](skin::RowCells& c) { c.insert(5, "far"); }, {"name", "", longText, "last", "", "far"}},
        {"negative cells change nothing", [](skin::RowCells& c) { c.set(-1, "no"); c.insert(-1, "no"); }, texts},
    };
    for (const Change& c : changes) {
        for (const skin::RowCells& cells : {given, packed}) {
            // Each change is made on a copy. The original is then checked unchanged, so copies
            // must not share edits.
            skin::RowCells changed = cells;
            c.change(changed);
            EXPECT_EQ(changed.toList(), c.expected) << c.what;
            EXPECT_EQ(cells.toList(), texts) << c.what;
        }
    }
}

TEST(NListCtrlEx, RowHeightAndBulkRows)
{
    ShownList shown({});
    // 40000 rows go in through one AppendItems call, each carrying its index as data.
    std::vector<CListRowsModel::Row> rows(40000);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].cells = QStringList{QString::number(i)};
        rows[i].data = int(i);
    }
    shown.list.AppendItems(std::move(rows));
    EXPECT_EQ(shown.list.GetItemCount(), 40000);
    EXPECT_EQ(shown.list.GetItemData(39999).toInt(), 39999);
    // The default height is recorded first, so that SetRowHeight(0) can be checked against it.
    const int systemHeight = shown.list.visualRect(shown.list.Rows()->index(0, 0)).height();
    shown.list.SetRowHeight(30);
    QApplication::processEvents();
    EXPECT_EQ(shown.list.visualRect(shown.list.Rows()->index(0, 0)).height(), 30);
    shown.list.SetRowHeight(0);
    QApplication::processEvents();
    EXPECT_EQ(shown.list.visualRect(shown.list.Rows()->index(0, 0)).height(), systemHeight);

    std::vector<int> remove;
    // Removing every even index leaves 20000 rows. Row 0 becomes "1" and the last row keeps data
    // 39999.
    for (int i = 0; i < 40000; i += 2)
        remove.push_back(i);
    shown.list.DeleteItems(remove);
    ASSERT_EQ(shown.list.GetItemCount(), 20000);
    EXPECT_EQ(shown.list.GetItemText(0, 0), "1");
    EXPECT_EQ(shown.list.GetItemData(19999).toInt(), 39999);
    // By length first, the five-digit texts lead, and the largest of them left is "39999".
    shown.list.SortItems(0);
    EXPECT_EQ(shown.list.GetItemText(0, 0), "39999");
    // 20000 is one past the last index, so the deletion fails.
    EXPECT_FALSE(shown.list.DeleteItem(20000));
    EXPECT_TRUE(shown.list.DeleteAllItems());
    EXPECT_EQ(shown.list.GetItemCount(), 0);

    // Rows made elsewhere replace the list's in one change, the selection with them.
    shown.list.AppendItems({{{"old"}}, {{"older"}}});
    shown.list.SelectItem(1);
    // A row's braces give cells, data and image index, here cells {"a","b"}, data 7 and image 2.
    // The earlier selection of row 1 does not survive.
    shown.list.SetItems({{{"a", "b"}, 7, 2}, {{"c"}}});
    ASSERT_EQ(shown.list.GetItemCount(), 2);
    EXPECT_EQ(shown.list.GetItemText(0, 1), "b");
    EXPECT_EQ(shown.list.GetItemData(0).toInt(), 7);
    EXPECT_EQ(shown.list.Rows()->row(0)->image, 2);
    EXPECT_TRUE(shown.list.GetSelectedItems().isEmpty());
}

// A row is never lower than the picture drawn in it, whatever height was asked for; a taller
// one stays as asked.
TEST(NListCtrlEx, RowsAreAtLeastAsHighAsTheirPictures)
{
    // asked is the requested row height and picture the image height. 0 and 14 are raised to
    // kImageTop + 16, 20 stays as asked, and 18 is raised for a 32 px picture.
    struct Case {
        int asked;
        int picture;
        int expected;
    };
    for (const Case& c : {Case{0, 16, CNListCtrlEx::kImageTop + 16}, Case{14, 16, CNListCtrlEx::kImageTop + 16},
                          Case{20, 16, 20}, Case{18, 32, CNListCtrlEx::kImageTop + 32}}) {
        // Each case uses a fresh list, so no earlier height or image list carries over.
        ShownList shown({"index.html", "about.html"});
        QPixmap picture(16, c.picture);
        picture.fill(Qt::red);
        shown.list.SetRowHeight(c.asked);
        shown.list.SetImageList({picture});
        QApplication::processEvents();
        EXPECT_EQ(shown.list.visualRect(shown.list.Rows()->index(1, 0)).height(), c.expected)
            << "asked " << c.asked << ", picture " << c.picture;
        EXPECT_EQ(shown.list.imageHeight(), c.picture);
    }
}

TEST(NListCtrlEx, HandCursorOnlyOverAnItemsIcon)
{
    ShownList shown({"a", "b"});
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    shown.list.SetImageList({icon});
    QWidget* viewport = shown.list.viewport();
    const int bottom = viewport->height() - 3;
    // The point below the rows must be at least 20 px under row 1's centre, so that it is clear of
    // every row.
    ASSERT_GT(bottom, shown.inRow(1).y() + 20);
    // In order: the cursor must follow every move, also onto the empty space below the rows.
    struct Step {
        const char* where;
        QPoint point;
        Qt::CursorShape shape;
    };
    const Step steps[] = {
        {"icon of row 0", shown.inRow(0, 8), Qt::PointingHandCursor},
        {"below the rows", QPoint(8, bottom), Qt::ArrowCursor},
        {"icon of row 1", shown.inRow(1, 8), Qt::PointingHandCursor},
        {"text of row 1", shown.inRow(1, 150), Qt::ArrowCursor},
        {"icon of row 0 again", shown.inRow(0, 8), Qt::PointingHandCursor},
        {"row 0 right of the columns", shown.inRow(0, 295), Qt::ArrowCursor},
    };
    for (const Step& s : steps) {
        // Sent straight to the viewport: a move through the window system may arrive late.
        QMouseEvent move(QEvent::MouseMove, s.point, viewport->mapToGlobal(s.point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        EXPECT_EQ(viewport->cursor().shape(), s.shape) << s.where;
    }
}

TEST(NListCtrlEx, BulkRemovalKeepsTheSelectionAndPlaceOfTheRowsThatStay)
{
    QStringList texts;
    for (int i = 0; i < 100; ++i)
        texts << QStringLiteral("r%1").arg(i);
    ShownList shown(texts);
    CNListCtrlEx& list = shown.list;
    list.setFocus();
    // Row 50 is made current; the expected selection later includes r50, so it counts as selected
    // along with 60 and 20..23.
    list.setCurrentIndex(list.Rows()->index(50, 0));
    list.SelectItem(60);
    for (int item = 20; item <= 23; ++item)
        list.SelectItem(item);
    list.scrollTo(list.Rows()->index(90, 0));
    QApplication::processEvents();
    const int scrolled = list.verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    // Three rows above the view, selected rows 20 and 60, and the last row are removed, leaving
    // 94. Rows 0..2 lie above the scrolled view, yet the scroll value must stay the same.
    list.DeleteItems({0, 1, 2, 20, 60, 99});
    // The grab forces a repaint over the changed model before the checks run.
    list.viewport()->grab(); // drawn again over the shorter model

    ASSERT_EQ(list.GetItemCount(), 94);
    QStringList selected;
    for (int item : list.GetSelectedItems())
        selected << list.GetItemText(item, 0);
    EXPECT_EQ(selected, (QStringList{"r21", "r22", "r23", "r50"})) << "a removed row drops out of the selection; the others stay selected";
    EXPECT_EQ(list.GetItemText(list.currentIndex().row(), 0), "r50");
    EXPECT_EQ(list.verticalScrollBar()->value(), scrolled) << "the view keeps its place";
}

TEST(NListCtrlEx, DragPictureShowsEachItemsImageAndTextUpToItsLimitThenDots)
{
    QStringList texts;
    for (int i = 0; i < 14; ++i)
        texts << QString("row %1").arg(i);
    texts[3] = "a much longer name of a dragged row";
    ShownList shown({});
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QPixmap blue(16, 16);
    blue.fill(Qt::blue);
    shown.list.SetImageList({red, blue});
    // Even rows get image 0 (red) and odd rows image 1 (blue).
    for (int i = 0; i < texts.size(); ++i)
        shown.list.InsertItem(i, texts[i], i % 2);
    // Samples 8 px into the icon area, at the vertical middle of one line. Lines are assumed equal
    // in height.
    const auto imageAt = [](const QImage& picture, int line, int lines) {
        const int lineHeight = picture.height() / lines;
        return picture.pixelColor(CNListCtrlEx::kIconAreaLeft + 8, line * lineHeight + lineHeight / 2);
    };

    const QImage one = shown.list.DragPicture({2}).toImage();
    const QImage two = shown.list.DragPicture({1, 2}).toImage();
    ASSERT_FALSE(one.isNull());
    // Each dragged item adds one line of the same height. Row 1's blue icon sits above row 2's red
    // one.
    EXPECT_EQ(two.height(), 2 * one.height());
    EXPECT_EQ(imageAt(two, 0, 2), QColor(Qt::blue));
    EXPECT_EQ(imageAt(two, 1, 2), QColor(Qt::red));
    // The names are drawn: a longer one makes a wider picture, another one another picture.
    EXPECT_GT(shown.list.DragPicture({3}).width(), one.width());
    EXPECT_NE(shown.list.DragPicture({4}).toImage(), one);

    QList<int> all;
    for (int i = 0; i < texts.size(); ++i)
        all << i;
    // With all 14 rows dragged, only kDragPictureItems lines show items. The extra last line has
    // neither icon colour.
    const QImage many = shown.list.DragPicture(all).toImage();
    const int lines = CNListCtrlEx::kDragPictureItems + 1; // the last one says there are more
    EXPECT_EQ(many.height(), lines * one.height());
    EXPECT_EQ(imageAt(many, lines - 2, lines), QColor(Qt::blue)); // the tenth item, row 9
    EXPECT_NE(imageAt(many, lines - 1, lines), QColor(Qt::blue));
    EXPECT_NE(imageAt(many, lines - 1, lines), QColor(Qt::red));
    // An empty selection, or one naming only a missing row, gives a null picture.
    EXPECT_TRUE(shown.list.DragPicture({}).isNull());
    EXPECT_TRUE(shown.list.DragPicture({99}).isNull());
}
