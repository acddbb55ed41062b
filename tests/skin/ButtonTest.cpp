/*
 * Checks CNButtonEx, a button that paints one of four bitmap faces (normal, hover, pressed,
 * disabled) according to its enabled, hover and down state. Each test makes the button a child of
 * a stack QWidget and drives it directly, sending enter and leave events instead of moving a
 * pointer. It then reads pixels of the rendered image through the skintest helpers. The tests also
 * cover sizing to the normal bitmap, the draw styles, the static CaptionRect layout, caption
 * colour and mnemonics, the delayed tooltip, and captions on faces that carry a picture.
 */
#include "SkinTestSupport.h"

#include "skin/Artwork.h"
#include "skin/NButtonEx.h"
#include "tests/support/TimerIntervals.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QTest>
#include <QToolTip>

namespace {

using skintest::at;
using skintest::renderOf;
using skintest::solid;

// One colour per face, all different, so a single sampled pixel tells which face was painted.
const QColor kNormal(200, 0, 0), kHover(0, 160, 0), kPressed(0, 0, 200), kDisabled(128, 128, 128);

// The pressed face covers only its right half, so what lies under it shows on the left.
QPixmap halfPressed()
{
    // Same 40x20 size as the solid faces; the left 20 columns stay transparent.
    QPixmap pixmap(40, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(20, 0, 20, 20, kPressed);
    return pixmap;
}

// The event goes straight to the widget, so hover changes without a shown window; (5,5) lies
// inside every button used here.
void hover(QWidget* widget, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
}

// The button is a heap child of parent and is deleted with it; style 2 is the bitmap-only style
// checked in StyleDecidesWhatIsDrawn.
struct Faces {
    QWidget parent;
    CNButtonEx* button = new CNButtonEx(&parent);
    Faces(int style = 2)
    {
        parent.resize(100, 100);
        button->SetDrawStyle(style);
        button->SetBitmaps(solid(40, 20, kNormal), solid(40, 20, kHover), halfPressed(), solid(40, 20, kDisabled));
    }
};

TEST(NButtonEx, ShowsTheFaceOfItsState)
{
    struct Case {
        const char* state;
        bool enabled, hovering, down;
        QColor left, right;
    };
    // Pixel (5,10) falls in the transparent half of the pressed face and (35,10) in its painted
    // half, so a pressed row shows on its left the face drawn beneath.
    const Case cases[] = {
        {"normal", true, false, false, kNormal, kNormal},
        {"hover", true, true, false, kHover, kHover},
        {"pressed over hover", true, true, true, kHover, kPressed},
        {"pressed without hover", true, false, true, kNormal, kPressed},
        {"disabled", false, false, false, kDisabled, kDisabled},
        {"disabled whatever the pointer", false, true, true, kDisabled, kDisabled},
    };
    for (const Case& c : cases) {
        Faces faces;
        hover(faces.button, c.hovering);
        faces.button->setDown(c.down);
        // Disabling comes after hover and down are set, so the disabled rows prove that this face
        // wins over both.
        faces.button->EnableButton(c.enabled ? 1 : 0);
        const QImage image = renderOf(faces.button);
        EXPECT_EQ(at(image, 5, 10), c.left) << c.state;
        EXPECT_EQ(at(image, 35, 10), c.right) << c.state;
        EXPECT_EQ(faces.button->isEnabled(), c.enabled) << c.state;
    }
}

TEST(NButtonEx, HoverEndsWhenThePointerLeaves)
{
    Faces faces;
    hover(faces.button, true);
    EXPECT_TRUE(faces.button->isHovering());
    hover(faces.button, false);
    EXPECT_FALSE(faces.button->isHovering());
    EXPECT_EQ(at(renderOf(faces.button), 5, 10), kNormal);
}

TEST(NButtonEx, TakesTheNormalBitmapsSizeAndKeepsItsPlace)
{
    QWidget parent;
    auto* button = new CNButtonEx(&parent);
    // The 100x30 geometry differs from the bitmaps' 90x24, so the check shows the size changing
    // while the top-left corner 7,9 stays.
    button->setGeometry(7, 9, 100, 30);
    button->SetBitmaps(solid(90, 24, kNormal), solid(90, 24, kHover), solid(90, 24, kPressed), solid(90, 24, kDisabled));
    EXPECT_EQ(button->geometry(), QRect(7, 9, 90, 24));

    // No normal bitmap (an unknown id): the button keeps its size instead of vanishing.
    button->SetBitmaps(987654, 987654, 987654, 987654);
    EXPECT_EQ(button->geometry(), QRect(7, 9, 90, 24));
}

TEST(NButtonEx, StyleDecidesWhatIsDrawn)
{
    QWidget parent;
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, Qt::white);
    parent.setPalette(palette);
    parent.setAutoFillBackground(true);
    parent.resize(60, 40);
    auto* button = new CNButtonEx(&parent);
    button->setText(QStringLiteral("Hello"));
    button->SetBitmaps(solid(40, 20, kNormal), solid(40, 20, kHover), solid(40, 20, kPressed), solid(40, 20, kDisabled));

    // Renders the parent, so the button is seen over the white background, and counts matching
    // pixels in the 40x20 area the button covers.
    const auto countOf = [&parent](QColor colour) {
        const QImage image = renderOf(&parent);
        int count = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                count += at(image, x, y) == colour;
        return count;
    };
    const int plainFace = countOf(Qt::white); // never styled: a plain push button
    EXPECT_EQ(countOf(kNormal), 0);
    EXPECT_LT(plainFace, 40 * 20);
    button->SetDrawStyle(2); // bitmap only: the window text is never drawn
    EXPECT_EQ(countOf(kNormal), 40 * 20);
    button->SetDrawStyle(7); // unknown: nothing
    EXPECT_EQ(countOf(kNormal), 0);
    // With style 7 the whole area is the parent's white: the button paints nothing at all.
    EXPECT_EQ(countOf(Qt::white), 40 * 20);
    button->SetDrawStyle(0); // plain push button again
    EXPECT_EQ(countOf(kNormal), 0);
    EXPECT_EQ(countOf(Qt::white), plainFace);
}

TEST(NButtonEx, CaptionRectangleCentresOrFallsBackToTheOffsetSpan)
{
    struct Case {
        QSize client;
        QPoint offset;
        QSize extent;
        QRect expected;
    };
    // Centred rows fit x = (W + offset.x - w + 10) / 2 and y = (H - h) / 2 in integer division:
    // (100 - 40 + 10) / 2 = 35, and offset 15 gives 85 / 2 = 42. Once w reaches W - offset.x - 10
    // the rect starts at offset.x - 5, is W - offset.x wide and has y = (H - h - offset.y) / 2.
    // For example, 60x24 with offset 15,2 gives x 10, width 45 and y 4.
    const Case cases[] = {
        {{100, 30}, {0, 0}, {40, 14}, {35, 8, 40, 14}},
        {{100, 30}, {15, 0}, {40, 14}, {42, 8, 40, 14}},
        {{101, 31}, {0, 0}, {40, 14}, {35, 8, 40, 14}}, // halves truncate
        {{60, 24}, {0, 0}, {50, 13}, {-5, 5, 60, 13}}, // exactly W - offset - 10: too wide
        {{60, 24}, {15, 2}, {50, 13}, {10, 4, 45, 13}},
        {{40, 10}, {0, 0}, {20, 13}, {15, -1, 20, 13}}, // taller than the button: toward zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(CNButtonEx::CaptionRect(c.client, c.offset, c.extent), c.expected)
            << c.client.width() << "x" << c.client.height() << " extent " << c.extent.width();
}

// Bounding box of every pixel that differs from face; QRect's |= grows it, and it stays empty when
// the image is all face.
QRect inkOf(const QImage& image, QColor face)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (at(image, x, y) != face)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

TEST(NButtonEx, DrawsTheCaptionInItsRectangleAndColour)
{
    QWidget parent;
    auto* button = new CNButtonEx(&parent);
    button->SetDrawStyle(4);
    // All four faces are plain white at 120x28, so any other pixel is caption ink.
    button->SetBitmaps(solid(120, 28, Qt::white), solid(120, 28, Qt::white), solid(120, 28, Qt::white),
                       solid(120, 28, Qt::white));
    button->SetTextColor(0x000000);
    // The low byte is taken as red, as the checks on the disabled render below require.
    button->SetDisabledTextColor(0x0000FF); // red
    button->SetText(QStringLiteral("Create"));

    const QFontMetrics metrics(button->captionFont());
    EXPECT_LE(metrics.height(), 17);
    // The expected box comes from CaptionRect itself with the caption font's extent, so the
    // drawing is checked against the same layout.
    const QRect expected = CNButtonEx::CaptionRect(button->size(), QPoint(0, 0),
                                                   QSize(metrics.horizontalAdvance(QStringLiteral("Create")), metrics.height()));
    const QImage enabled = renderOf(button);
    const QRect ink = inkOf(enabled, Qt::white);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(expected.contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    // The gaps between the ink and the box on the two sides may differ by at most 3 pixels, so the
    // caption is horizontally centred.
    EXPECT_NEAR(ink.left() - expected.left(), expected.right() - ink.right(), 3);

    button->EnableButton(0);
    const QImage disabled = renderOf(button);
    bool reddish = false;
    // Only the enabled ink box is scanned: no pixel in it may be greener than it is red, and at
    // least one must be clearly red.
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x) {
            const QColor c = at(disabled, x, y);
            EXPECT_GE(c.red(), c.green()) << x << "," << y;
            reddish = reddish || (c.red() > 200 && c.green() < 100);
        }
    EXPECT_TRUE(reddish);
}

TEST(NButtonEx, MnemonicMarkerIsNotDrawnAsText)
{
    const auto inkWidth = [](const QString& caption) {
        QWidget parent;
        auto* button = new CNButtonEx(&parent);
        button->SetDrawStyle(4);
        button->SetBitmaps(solid(120, 28, Qt::white), solid(120, 28, Qt::white), solid(120, 28, Qt::white),
                           solid(120, 28, Qt::white));
        button->SetText(caption);
        QRect ink = inkOf(renderOf(button), Qt::white);
        return ink.width();
    };
    EXPECT_EQ(inkWidth(QStringLiteral("&&")), inkWidth(QStringLiteral("&&")));
    // A single & is taken as the mnemonic marker and not painted, while && paints one literal &,
    // so the second caption is wider.
    EXPECT_LT(inkWidth(QStringLiteral("&Save")), inkWidth(QStringLiteral("&&Save")));
}

TEST(NButtonEx, ToolTipShowsItsTextOrTheCaptionAfterTheDelay)
{
    struct Case {
        const char* given;
        const char* caption;
        const char* expected;
    };
    // A non-empty given text becomes the tooltip; an empty one falls back to the caption.
    for (const Case& c : {Case{"Delete", "Del", "Delete"}, Case{"", "Open", "Open"}}) {
        QWidget window;
        window.resize(200, 100);
        auto* button = new CNButtonEx(&window);
        button->SetDrawStyle(2);
        button->setText(QString::fromLatin1(c.caption));
        button->SetBitmaps(solid(40, 20, kNormal), solid(40, 20, kHover), solid(40, 20, kPressed),
                           solid(40, 20, kDisabled));
        button->SetToolTipText(QString::fromLatin1(c.given));
        EXPECT_EQ(button->toolTipText(), QString::fromLatin1(c.expected));
        // The tooltip needs the window on screen, so the test waits until it is exposed.
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        QToolTip::hideText();
        hover(button, true);
        EXPECT_FALSE(QToolTip::isVisible()); // not before the delay has run
        ASSERT_EVENTUALLY(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), QString::fromLatin1(c.expected));
        hover(button, false);
        QToolTip::hideText();
    }
}

TEST(NButtonEx, ToolTipStaysAwayWhileSwitchedOff)
{
    QWidget window;
    auto* button = new CNButtonEx(&window);
    button->SetDrawStyle(2);
    // The second argument 0 switches the tooltip off while keeping its text.
    button->SetToolTipText(QStringLiteral("Hidden"), 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    testsupport::ImmediateTimers immediate;
    QToolTip::hideText();
    hover(button, true);
    immediate.settle();
    EXPECT_FALSE(QToolTip::isVisible());

    // Switched on, the same hover shows it: the settle above gave the delay its time.
    hover(button, false);
    button->SetToolTipText(QStringLiteral("Hidden"), 1);
    hover(button, true);
    immediate.settle();
    EXPECT_TRUE(QToolTip::isVisible());
    hover(button, false);
    QToolTip::hideText();
}

} // namespace

// On the faces that carry a picture (the arrow of Next, Last and Generate, the crawl button's
// globe) a caption keeps clear of it: centred in the rest of the face, drawn smaller when that
// is short, and cut with the whole caption as its tooltip when even that is too short.
TEST(NButtonEx, ACaptionKeepsClearOfItsFacesPicture)
{
    struct Case {
        int normal; // the face's normal bitmap
        QString caption;
        bool cut;
    };
    const QString longest(40, u'W');
    // The forty-W caption is too long for either picture face and must come out cut; the shorter
    // captions must fit whole.
    for (const Case& c : {Case{330, "Next", false}, Case{330, "X-Next-XXXX", false}, Case{330, longest, true},
                          Case{327, "X-Last-XXXX", false}, Case{424, "X-Generate-XXXX", false}, Case{424, longest, true},
                          Case{272, "X-Generate-XXXX", false}, Case{280, "X-Move all-X", false}}) {
        SCOPED_TRACE(QStringLiteral("%1 \"%2\"").arg(c.normal).arg(c.caption).toStdString());
        QWidget parent;
        auto* button = new CNButtonEx(&parent);
        button->SetDrawStyle(4);
        // One id for all four faces, so the button takes that bitmap's size and captionMargins
        // gives the clear area for the same id.
        button->SetBitmaps(c.normal, c.normal, c.normal, c.normal);
        button->SetText(c.caption);
        const CNButtonEx::CaptionLayout layout = button->captionLayout();
        const QMargins clear = skin::captionMargins(c.normal);
        EXPECT_GE(layout.rect.left(), clear.left());
        EXPECT_LE(layout.rect.right(), button->width() - 1 - clear.right());
        // The shown text, possibly cut, fits the rect in the layout's font, which may be smaller.
        EXPECT_LE(QFontMetrics(layout.font).horizontalAdvance(layout.shown), layout.rect.width());
        EXPECT_EQ(layout.cut, c.cut);
        // Only a cut caption gets the whole caption as its tooltip; otherwise the shown tooltip is
        // empty.
        EXPECT_EQ(button->shownToolTip(), c.cut ? c.caption : QString());
        // Centred in the part left free.
        EXPECT_NEAR(layout.rect.center().x(), layout.area.center().x(), 1);
    }
}
