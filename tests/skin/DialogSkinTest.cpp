/*
 * Checks the skinned dialog pieces by rendering widgets into images and probing single pixels:
 * CMyDialog's border and fill, CBackGround's nine-part tiling, window shape and caption,
 * CDlgSkinHelper's close button, cut-corner shapes and centred text, AdjustForTaskbar's work-area
 * edges, and skin::makeDraggable's dragging. Images are read through the skintest helpers at and
 * renderOf, and pieces are built with solid. Shape checks read QWidget::mask, so SetWindow,
 * SetBitmap or a resize must have run first. Tests that count paints or drag show their windows
 * and wait for exposure before acting.
 */
#include "SkinTestSupport.h"

#include "skin/BackGround.h"
#include "skin/DlgSkinHelper.h"
#include "skin/MyDialog.h"
#include "skin/NButtonEx.h"
#include "skin/WindowDrag.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

namespace {

using skintest::at;
using skintest::renderOf;
using skintest::solid;

// Before any colour is set, the dialog paints white over its blue palette. After SetBorderColor
// and SetFillColor, the outer one-pixel ring of the 40 x 30 dialog is the border and everything
// from (1,1) to (38,28) is the fill. The values are expected to come out with 0x0000FF as red and
// 0x00FF00 as green.
TEST(MyDialog, PaintsAOnePixelBorderAroundTheFill)
{
    CMyDialog dialog(102);
    dialog.resize(40, 30);
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Window, Qt::blue);
    dialog.setPalette(palette);

    const QImage plain = renderOf(&dialog);
    EXPECT_EQ(at(plain, 0, 0), QColor(Qt::white));
    EXPECT_EQ(at(plain, 20, 15), QColor(Qt::white));

    dialog.SetBorderColor(0x0000FF); // red
    dialog.SetFillColor(0x00FF00); // green
    const QImage framed = renderOf(&dialog);
    for (QPoint p : {QPoint(0, 0), QPoint(39, 0), QPoint(39, 29), QPoint(0, 29), QPoint(20, 0), QPoint(0, 15)})
        EXPECT_EQ(at(framed, p.x(), p.y()), QColor(Qt::red)) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(1, 1), QPoint(38, 28), QPoint(20, 15)})
        EXPECT_EQ(at(framed, p.x(), p.y()), QColor(Qt::green)) << p.x() << "," << p.y();

    // With the border off, the outer ring is left to the palette's blue while the fill still
    // starts one pixel in, so turning the border off does not widen the fill.
    dialog.SetDrawBorder(0);
    const QImage borderless = renderOf(&dialog);
    EXPECT_EQ(at(borderless, 0, 0), QColor(Qt::blue));
    EXPECT_EQ(at(borderless, 39, 29), QColor(Qt::blue));
    EXPECT_EQ(at(borderless, 1, 1), QColor(Qt::green));
    EXPECT_EQ(at(borderless, 38, 28), QColor(Qt::green));
}

// Event filter that counts paint events reaching the watched object; returning false lets each
// event go on to the dialog as usual.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Turning the border off schedules no repaint of its own, whereas changing the fill colour does.
// The counter is installed only after the show-time paints are drained, so it sees just the paints
// caused by these two calls.
TEST(MyDialog, BorderSwitchWaitsForTheNextPaintWhileColoursRepaint)
{
    CMyDialog dialog(102);
    dialog.resize(60, 40);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QApplication::processEvents(); // a paint still queued from showing is not the one counted
    PaintCounter counter;
    dialog.installEventFilter(&counter);

    dialog.SetDrawBorder(0);
    QApplication::processEvents();
    // Zero paints here is the rule under test: the border change takes effect on whatever paint
    // comes next.
    EXPECT_EQ(counter.paints, 0);

    dialog.SetFillColor(0x123456);
    ASSERT_EVENTUALLY(counter.paints > 0);
}

// ShowPage with 5 shows the dialog and with 0 hides it. RefreshClientRect reports 1 and leaves
// clientRect covering the whole resized widget from the origin.
TEST(MyDialog, ShowPageShowsAndHidesTheDialog)
{
    CMyDialog dialog(102);
    dialog.ShowPage(5);
    EXPECT_TRUE(dialog.isVisible());
    dialog.ShowPage(0);
    EXPECT_FALSE(dialog.isVisible());
    dialog.resize(70, 50);
    EXPECT_EQ(dialog.RefreshClientRect(), 1);
    EXPECT_EQ(dialog.clientRect(), QRect(0, 0, 70, 50));
}

// Distinct colours for the eight pieces, odd edge sizes so the tiles do not fit evenly.
struct Pieces {
    QColor corner[4] = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200), QColor(200, 200, 0)};
    QColor top{0, 200, 200}, left{100, 50, 0}, right{50, 0, 100}, bottom{0, 100, 50};
    QColor fill{240, 240, 240};

    // Loads parts by number. 1, 3, 6 and 8 are the top-left, top-right, bottom-left and
    // bottom-right corners, all 12 x 12. 2, 4, 5 and 7 are the top, left, right and bottom edge
    // tiles. The top and bottom tiles are 7 wide and the side tiles 7 high, so no edge run holds a
    // whole number of tiles; the fill colour matches the fill member.
    void load(CBackGround& background) const
    {
        background.SetBitmap(1, solid(12, 12, corner[0]));
        background.SetBitmap(3, solid(12, 12, corner[1]));
        background.SetBitmap(6, solid(12, 12, corner[2]));
        background.SetBitmap(8, solid(12, 12, corner[3]));
        background.SetBitmap(2, solid(7, 5, top));
        background.SetBitmap(4, solid(5, 7, left));
        background.SetBitmap(5, solid(6, 7, right));
        background.SetBitmap(7, solid(7, 6, bottom));
        background.SetBkColor(0xF0F0F0);
    }
};

// The image starts black, so any pixel the background fails to paint shows up as black rather than
// as a plausible colour.
QImage paintBackground(CBackGround& background, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    background.Paint(&painter, QRect(QPoint(0, 0), size));
    return image;
}

// On a 50 x 40 window the corners take x 0..11 and 38..49, y 0..11 and 28..39. The top run spans x
// 12..37, 26 pixels: three whole 7-pixel tiles and 5 columns of a fourth, so a top colour at x 37
// shows the last tile is clipped at the corner. Each edge is as deep as its tile: top 5 rows, left
// 5 columns, right 6 columns (x 44..49), bottom 6 rows (y 34..39); the pixel just inside each is
// fill.
TEST(BackGround, PlacesCornersAndClipsEdgeTilesToTheirRectangles)
{
    QWidget window;
    window.resize(50, 40);
    CBackGround background;
    background.SetWindow(&window);
    const Pieces pieces;
    pieces.load(background);
    const QImage image = paintBackground(background, window.size());

    struct Probe {
        int x, y;
        QColor expected;
    };
    const Probe probes[] = {
        {0, 0, pieces.corner[0]},
        {11, 11, pieces.corner[0]},
        {49, 0, pieces.corner[1]},
        {38, 11, pieces.corner[1]},
        {0, 39, pieces.corner[2]},
        {11, 28, pieces.corner[2]},
        {49, 39, pieces.corner[3]},
        {38, 28, pieces.corner[3]},
        {12, 0, pieces.top},
        {37, 4, pieces.top},
        {20, 5, pieces.fill}, // below the top edge
        {0, 12, pieces.left},
        {4, 27, pieces.left},
        {5, 20, pieces.fill},
        {44, 12, pieces.right},
        {49, 27, pieces.right},
        {43, 20, pieces.fill},
        {12, 34, pieces.bottom},
        {37, 39, pieces.bottom},
        {20, 33, pieces.fill},
        {25, 20, pieces.fill},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(at(image, p.x, p.y), p.expected) << p.x << "," << p.y;
}

// With no parts loaded, the fill colour covers the whole window and the shape is the full 30 x 20
// rectangle, so nothing is cut away.
TEST(BackGround, WithoutPiecesPaintsTheFillAndKeepsTheWholeWindow)
{
    QWidget window;
    window.resize(30, 20);
    CBackGround background;
    background.SetWindow(&window);
    background.SetBkColor(0x00FF00);
    const QImage image = paintBackground(background, window.size());
    EXPECT_EQ(at(image, 0, 0), QColor(Qt::green));
    EXPECT_EQ(at(image, 29, 19), QColor(Qt::green));
    EXPECT_EQ(window.mask(), QRegion(0, 0, 30, 20));
}

// Magenta pixels are cut from the window shape in corner parts but kept in edge parts. The
// top-left corner's magenta L at (0..2, 0) and (0, 0..2) removes those window pixels while (1,1)
// and (3,0) stay. The bottom-right corner sits at x 48..59, y 28..39 on the 60 x 40 window, so its
// column 11, rows 9..11 become window pixels (59, 37..39).
TEST(BackGround, CutsMagentaCornerPixelsOnlyNearTheCorners)
{
    QWidget window;
    window.resize(60, 40);
    CBackGround background;
    QPixmap topLeft = solid(12, 12, Qt::darkBlue);
    {
        QPainter painter(&topLeft);
        painter.fillRect(0, 0, 3, 1, Qt::magenta);
        painter.fillRect(0, 0, 1, 3, Qt::magenta);
    }
    QPixmap bottomRight = solid(12, 12, Qt::darkBlue);
    bottomRight.fill(Qt::darkBlue);
    {
        QPainter painter(&bottomRight);
        painter.fillRect(11, 9, 1, 3, Qt::magenta);
    }
    QPixmap topEdge = solid(40, 12, Qt::darkBlue);
    {
        QPainter painter(&topEdge);
        painter.fillRect(13, 0, 1, 1, Qt::magenta); // lands at x = 25, far from any corner
    }
    background.SetBitmap(1, topLeft);
    background.SetBitmap(8, bottomRight);
    background.SetBitmap(2, topEdge);
    // The parts are loaded before SetWindow here, so the shape is built at the moment the window
    // is attached.
    background.SetWindow(&window);

    const QRegion shape = window.mask();
    for (QPoint out : {QPoint(0, 0), QPoint(2, 0), QPoint(0, 2), QPoint(59, 37), QPoint(59, 39)})
        EXPECT_FALSE(shape.contains(out)) << out.x() << "," << out.y();
    for (QPoint in : {QPoint(1, 1), QPoint(3, 0), QPoint(25, 0), QPoint(59, 36), QPoint(58, 39), QPoint(30, 20)})
        EXPECT_TRUE(shape.contains(in)) << in.x() << "," << in.y();
}

// Each SetWindow, real resize and valid SetBitmap rebuilds the shape once, counted by
// shapeUpdateCount. Painting never does, and a resize to the same size does not count.
TEST(BackGround, SetsTheShapeOncePerSizeOrSetOfPiecesNeverWhilePainting)
{
    QWidget window;
    window.resize(80, 60);
    window.show(); // a hidden window gets its resize events only when shown
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    CBackGround background;
    background.SetWindow(&window);
    const int attached = background.shapeUpdateCount();
    EXPECT_EQ(attached, 1);

    for (int i = 0; i < 3; ++i)
        paintBackground(background, window.size());
    EXPECT_EQ(background.shapeUpdateCount(), attached);

    window.resize(90, 60);
    EXPECT_EQ(background.shapeUpdateCount(), attached + 1);
    window.resize(90, 60);
    paintBackground(background, window.size());
    EXPECT_EQ(background.shapeUpdateCount(), attached + 1);

    // Making the whole top-left corner magenta removes pixel (0,0) from the shape, showing that
    // the rebuilt shape reflects the new part.
    background.SetBitmap(1, solid(12, 12, Qt::magenta));
    EXPECT_EQ(background.shapeUpdateCount(), attached + 2);
    EXPECT_FALSE(window.mask().contains(QPoint(0, 0)));

    // Part numbers outside 1..8 are ignored: no shape rebuild, and parts 2..8 all stay empty, so
    // the 5 x 5 pixmap landed in no slot.
    for (int invalid : {0, 9, -1}) {
        background.SetBitmap(invalid, solid(5, 5, Qt::red));
        EXPECT_EQ(background.shapeUpdateCount(), attached + 2);
    }
    for (int part = 2; part <= 8; ++part)
        EXPECT_TRUE(background.partSize(part).isEmpty()) << part;
}

// The caption is drawn from the point (30, 8). Every pixel with lightness 200 or more must lie at
// x >= 30 and within the 17 rows from y 8, and more than 20 such pixels show the text was drawn at
// all on the black fill.
TEST(BackGround, DrawsTheCaptionInWhiteFromItsPoint)
{
    QWidget window;
    window.resize(200, 40);
    CBackGround background;
    background.SetWindow(&window);
    background.SetBkColor(0x000000);
    background.SetTitle(QStringLiteral("Settings"), 30, 8);
    const QImage image = paintBackground(background, window.size());
    int whiteInside = 0, whiteOutside = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (at(image, x, y).lightness() < 200)
                continue;
            (x >= 30 && y >= 8 && y < 8 + 17 ? whiteInside : whiteOutside)++;
        }
    }
    EXPECT_GT(whiteInside, 20);
    EXPECT_EQ(whiteOutside, 0);
}

// On the 300 x 200 dialog, the close button goes to (270, 5) with draw style 2 and is resized to
// 20 x 20 whatever its earlier geometry. That leaves 10 pixels between its right side and the
// dialog's right edge.
TEST(DlgSkinHelper, PlacesTheCloseButtonNearTheTopRightWithItsBitmaps)
{
    QWidget dialog;
    dialog.resize(300, 200);
    auto* close = new CNButtonEx(&dialog);
    close->setGeometry(0, 0, 100, 30);
    CDlgSkinHelper::PlaceCloseButton(&dialog, close);
    EXPECT_EQ(close->pos(), QPoint(270, 5));
    EXPECT_EQ(close->drawStyle(), 2);
    EXPECT_EQ(close->size(), QSize(20, 20)); // the close bitmap's size
}

// The default shape of a 100 x 80 dialog cuts the bottom-left and top-right corners. Column 0 is
// kept down to row 71 and row 79 starts at column 8, while row 0 ends at column 91 and column 99
// starts at row 8; the other two corners keep their pixels.
TEST(DlgSkinHelper, CutCornerRegionNotchesBottomLeftAndTopRight)
{
    QWidget dialog;
    dialog.resize(100, 80);
    CDlgSkinHelper::SetDefaultRegion(&dialog);
    const QRegion shape = dialog.mask();
    for (QPoint in : {QPoint(0, 0), QPoint(0, 71), QPoint(8, 79), QPoint(91, 0), QPoint(99, 8), QPoint(99, 79),
                      QPoint(50, 40)})
        EXPECT_TRUE(shape.contains(in)) << in.x() << "," << in.y();
    for (QPoint out : {QPoint(0, 72), QPoint(7, 79), QPoint(92, 0), QPoint(99, 7), QPoint(100, 40)})
        EXPECT_FALSE(shape.contains(out)) << out.x() << "," << out.y();

    // With these arguments the cut moves: at row 70, column 2 is cut and column 3 kept; at column
    // 80, rows up to 3 are cut and row 4 kept.
    CDlgSkinHelper::SetCutCornerRegion(&dialog, 3, 10, 20, 4);
    EXPECT_FALSE(dialog.mask().contains(QPoint(2, 70)));
    EXPECT_TRUE(dialog.mask().contains(QPoint(3, 70)));
    EXPECT_FALSE(dialog.mask().contains(QPoint(80, 3)));
    EXPECT_TRUE(dialog.mask().contains(QPoint(80, 4)));
}

// Returns the smallest rectangle holding every pixel that differs from the background colour,
// built by uniting 1 x 1 rectangles; an image of only background gives an empty rectangle.
QRect inkBounds(const QImage& image, QColor background)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (at(image, x, y) != background)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// DrawCenteredText is expected to centre the ink of its text on (100, 30), within 3 pixels across
// and 4 down. DrawLabelText is expected to keep its ink inside the given rectangle, with left and
// right gaps equal within 3 pixels.
TEST(DlgSkinHelper, DrawsTextCentredOnAPointAndLabelsCentredInTheirRectangle)
{
    QWidget window;
    QImage image(200, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        CDlgSkinHelper::DrawCenteredText(painter, &window, QStringLiteral("Wait"), QPoint(100, 30), 0x000000, -14);
    }
    const QRect ink = inkBounds(image, Qt::white);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), 100, 3);
    EXPECT_NEAR(ink.center().y(), 30, 4);

    image.fill(Qt::black);
    {
        QPainter painter(&image);
        DrawLabelText(painter, {QStringLiteral("New"), &window, QRect(40, 10, 100, 20), 0xFFFFFF,
                                QStringLiteral("Verdana"), 18, 400});
    }
    const QRect label = inkBounds(image, Qt::black);
    ASSERT_FALSE(label.isEmpty());
    EXPECT_TRUE(QRect(40, 10, 100, 20).contains(label));
    // The rectangle's last column is 40 + 100 - 1 = 139, so the right gap is 139 minus the ink's
    // right edge.
    EXPECT_NEAR(label.left() - 40, 140 - 1 - label.right(), 3);
}

// taskbarRect derives the taskbar from the gap between the screen and the available area, and
// AdjustForTaskbar pulls in only the screen edge facing it. For every side the result equals the
// available area: a 40-pixel bottom gap leaves 1024 x 728, and with no gap the screen is
// unchanged.
TEST(AdjustForTaskbar, MovesTheEdgeThatFacesTheTaskbar)
{
    const QRect screen(0, 0, 1024, 768);
    struct Case {
        const char* where;
        QRect available;
        QRect expected;
    };
    for (const Case& c : {Case{"bottom", {0, 0, 1024, 728}, {0, 0, 1024, 728}},
                          Case{"top", {0, 30, 1024, 738}, {0, 30, 1024, 738}},
                          Case{"left", {50, 0, 974, 768}, {50, 0, 974, 768}},
                          Case{"right", {0, 0, 964, 768}, {0, 0, 964, 768}},
                          Case{"none", {0, 0, 1024, 768}, {0, 0, 1024, 768}}}) {
        QRect rect = screen;
        AdjustForTaskbar(rect, taskbarRect(screen, c.available));
        EXPECT_EQ(rect, c.expected) << c.where;
    }
}

// Sends one mouse event straight to the widget. Presses and releases report the left button as the
// one that changed, a move reports none, and buttons gives the buttons held.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
{
    const QPointF global = widget->mapToGlobal(QPointF(local));
    QMouseEvent event(type, QPointF(local), global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Presses at from, moves the pointer by delta with the left button held, then releases there. The
// local positions of the move and release are worked out from the global target, so both
// coordinates agree.
void dragBy(QWidget* widget, QPoint from, QPoint delta)
{
    const QPoint global = widget->mapToGlobal(from);
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    QMouseEvent move(QEvent::MouseMove, QPointF(widget->mapFromGlobal(global + delta)), QPointF(global + delta),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(widget->mapFromGlobal(global + delta)),
                        QPointF(global + delta), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Without a predicate, a drag from anywhere moves the window by the pointer's travel: (100, 100)
// plus (30, 20) gives (130, 120). With a predicate, only presses it accepts start a drag: a press
// at y 80 leaves the window at (50, 50), and one at y 10 moves it by (-20, 15) to (30, 65).
TEST(WindowDrag, MovesAFramelessWindowFromAnyPointOrOnlyItsBand)
{
    QWidget dialog(nullptr, Qt::FramelessWindowHint);
    dialog.setGeometry(100, 100, 200, 150);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    skin::makeDraggable(&dialog);
    dragBy(&dialog, QPoint(150, 120), QPoint(30, 20));
    EXPECT_EQ(dialog.pos(), QPoint(130, 120));

    QWidget main(nullptr, Qt::FramelessWindowHint);
    main.setGeometry(50, 50, 300, 200);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    skin::makeDraggable(&main, [](const QPoint& p) { return p.y() < 50; });
    dragBy(&main, QPoint(100, 80), QPoint(40, 40));
    EXPECT_EQ(main.pos(), QPoint(50, 50));
    dragBy(&main, QPoint(100, 10), QPoint(-20, 15));
    EXPECT_EQ(main.pos(), QPoint(30, 65));
}

} // namespace
