/*
 * Tests CNStaticEx and CNStaticExLink through their rendering, their own font and their press
 * signal. A label must repaint the whole area of text it replaces. SetFontStyle changes only the
 * family, height or weight it is given and keeps the rest. A link signals on each left press, and
 * its press must not start a drag of a window made draggable.
 */
#include "SkinTestSupport.h"

#include "skin/NStaticEx.h"
#include "skin/WindowDrag.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>

namespace {

using skintest::at;

TEST(NStaticEx, ShorterTextLeavesNoTraceOfTheLongerOne)
{
    QWidget parent;
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, Qt::darkBlue);
    parent.setPalette(palette);
    parent.setAutoFillBackground(true);
    parent.resize(300, 40);
    auto* label = new CNStaticEx(&parent);
    label->setGeometry(10, 10, 280, 20);
    label->SetTextColor(0xFFFFFF);
    label->SetText(QStringLiteral("A much longer version label text"));
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    // Returns the rightmost column of the grabbed window with a bright pixel, which is the end of
    // the white text on the dark blue background.
    const auto brightColumns = [&parent] {
        const QImage image = parent.grab().toImage();
        int last = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (at(image, x, y).lightness() > 160)
                    last = x;
        return last;
    };
    const int longEnd = brightColumns();
    label->SetText(QStringLiteral("v1"));
    const int shortEnd = brightColumns();
    EXPECT_GT(longEnd, 150);
    // If the old text were not repainted, its bright pixels would still reach past column 150.
    EXPECT_LT(shortEnd, 40);
}

TEST(NStaticEx, FontStyleReplacesOnlyWhatItIsGiven)
{
    QWidget parent;
    QFont base(QStringLiteral("DejaVu Serif"));
    base.setPixelSize(13);
    parent.setFont(base);
    auto* label = new CNStaticEx(&parent);

    // An empty family and height -1 keep the parent's family and 13-pixel size; weight 700 maps to
    // Bold.
    label->SetFontStyle(QString(), -1, 700);
    EXPECT_TRUE(label->hasOwnFont());
    EXPECT_EQ(label->ownFont().family(), base.family());
    EXPECT_EQ(label->ownFont().pixelSize(), 13);
    EXPECT_EQ(label->ownFont().weight(), QFont::Bold);

    // A positive height is taken as the cell height, so the font's line height must fall between
    // 13 and 15.
    label->SetFontStyle(QStringLiteral("Verdana"), 15, 700); // cell height 15
    EXPECT_EQ(label->ownFont().families().value(0), QStringLiteral("Verdana"));
    EXPECT_LE(QFontMetrics(label->ownFont()).height(), 15);
    EXPECT_GE(QFontMetrics(label->ownFont()).height(), 13);

    // A negative height is a character height, giving pixel size 12; weight 400 maps to Normal.
    label->SetFontStyle(QString(), -12, 400); // character height 12
    EXPECT_EQ(label->ownFont().pixelSize(), 12);
    EXPECT_EQ(label->ownFont().weight(), QFont::Normal);
}

TEST(NStaticExLink, SignalsOncePerLeftPressAndKeepsThePressFromTheWindow)
{
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 300, 80);
    skin::makeDraggable(&window);
    auto* link = new CNStaticExLink(&window);
    link->setGeometry(10, 50, 120, 20);
    link->SetText(QStringLiteral("New version 2.0"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);

    QSignalSpy pressed(link, &CNStaticExLink::linkPressed);
    // The pointing-hand cursor is set, and only the left button emits, once per click.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(pressed.count(), 1);
    QTest::mouseClick(link, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(pressed.count(), 1);
    link->SetText(QStringLiteral("x"));
    // The press on the short text counts as the second signal. The drag that follows must not move
    // the window, so the link keeps the press from the window's drag handling.
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(link, QPoint(60, 10));
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_EQ(pressed.count(), 2);
    EXPECT_EQ(window.pos(), QPoint(100, 100));
}

} // namespace
