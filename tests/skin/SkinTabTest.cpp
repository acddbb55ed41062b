/*
 * Exercises CSkinTab through a strip of three tabs, each with a grey normal, yellow hover and cyan
 * selected face. A left click or SelectTab changes the current tab at once, but tabChanged(old,
 * new) is posted. The tests flush it with sendPostedEvents and assert on the posted pairs. Hover
 * and the current tab decide which face each tab shows. The caption's font, rectangle and colour
 * follow its state, and a tab's tooltip text also serves as its caption. SetTabCount resets all
 * per-tab data, and setters with an index outside the count do nothing.
 */
#include "SkinTestSupport.h"
#include "skin/SkinTab.h"
#include "tests/support/TimerIntervals.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <functional>

using skintest::at;
using skintest::solid;

namespace {

// Three 40 x 20 tabs with a 10-pixel gap between them, faces in distinct colours per state.
struct Strip {
    // Declared before tabs so it exists when tabs is created with it as parent; as the Qt parent
    // it also deletes tabs.
    QWidget parent;
    CSkinTab* tabs = new CSkinTab(&parent);

    Strip()
    {
        parent.resize(200, 40);
        tabs->setGeometry(0, 0, 200, 40);
        tabs->SetTabCount(3);
        for (int i = 0; i < 3; ++i) {
            // Arguments are left, top, right, bottom; tab 1 spans (50,0) to (90,20), which tabRect
            // reports as QRect(50, 0, 40, 20).
            tabs->SetTabRect(i, i * 50, 0, i * 50 + 40, 20);
            // Bitmaps in the order normal, hover, selected, as the hover and selection tests read
            // them back.
            tabs->SetTabBitmaps(i, solid(40, 20, Qt::gray), solid(40, 20, Qt::yellow), solid(40, 20, Qt::cyan));
            tabs->SetTabToolTip(i, QStringLiteral("Tab %1").arg(i));
        }
        parent.show();
    }
    // Centre of a tab: x = tab * 50 + 20, y = 10.
    static QPoint centreOf(int tab) { return QPoint(tab * 50 + 20, 10); }
};

} // namespace

TEST(SkinTab, PicksEmitTabChangedQueuedExceptOnTheCurrentTabOrBetweenTabs)
{
    struct Case {
        const char* name;
        std::function<void(CSkinTab*)> setUp;
        std::function<void(CSkinTab*)> act;
        QList<QList<int>> expected;
    };
    const auto click = [](QPoint p) { return [p](CSkinTab* t) { QTest::mouseClick(t, Qt::LeftButton, {}, p); }; };
    // Expected pairs are (old, new). A click at x 45 hits the gap between tabs 0 and 1. SetCurSel
    // never emits. SelectTab(3) is past the last tab and ignored, while SelectTab(-1) emits (1,
    // -1). SetCurSel(9) leaves tab 1 current, so the next click reports (1, 2).
    const Case cases[] = {
        {"click another tab", [](CSkinTab* t) { t->SetCurSel(0); }, click(Strip::centreOf(2)), {{0, 2}}},
        {"click the current tab", [](CSkinTab* t) { t->SetCurSel(1); }, click(Strip::centreOf(1)), {}},
        {"click between tabs", [](CSkinTab* t) { t->SetCurSel(0); }, click({45, 10}), {}},
        {"click with nothing selected", [](CSkinTab*) {}, click(Strip::centreOf(1)), {{-1, 1}}},
        {"SelectTab before any selection", [](CSkinTab*) {}, [](CSkinTab* t) { t->SelectTab(2); }, {{-1, 2}}},
        {"SelectTab of the current tab", [](CSkinTab* t) { t->SetCurSel(2); }, [](CSkinTab* t) { t->SelectTab(2); }, {}},
        {"SetCurSel", [](CSkinTab* t) { t->SetCurSel(0); }, [](CSkinTab* t) { t->SetCurSel(2); }, {}},
        {"SelectTab past the last tab", [](CSkinTab* t) { t->SetCurSel(0); }, [](CSkinTab* t) { t->SelectTab(3); }, {}},
        {"SelectTab of no tab", [](CSkinTab* t) { t->SetCurSel(1); }, [](CSkinTab* t) { t->SelectTab(-1); }, {{1, -1}}},
        {"SetCurSel out of range, then a click", [](CSkinTab* t) { t->SetCurSel(1); t->SetCurSel(9); }, click(Strip::centreOf(2)), {{1, 2}}},
        {"right button", [](CSkinTab* t) { t->SetCurSel(0); }, [](CSkinTab* t) { QTest::mouseClick(t, Qt::RightButton, {}, Strip::centreOf(1)); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh strip for each case, so no selection or hover carries over.
        Strip strip;
        c.setUp(strip.tabs);
        // The spy is made after setUp, so it only records what act causes.
        QSignalSpy spy(strip.tabs, &CSkinTab::tabChanged);
        c.act(strip.tabs);
        // Nothing has arrived yet, which shows the emission is queued and not sent during the
        // click.
        EXPECT_EQ(spy.count(), 0) << "posted, not sent";
        QCoreApplication::sendPostedEvents();
        QList<QList<int>> seen;
        for (const QList<QVariant>& args : spy)
            seen.append({args[0].toInt(), args[1].toInt()});
        EXPECT_EQ(seen, c.expected);
    }
}

// GetCurSel and the painted faces change during the click itself, before sendPostedEvents delivers
// tabChanged. x 102 lies in tab 2 and x 2 in tab 0.
TEST(SkinTab, ACurrentChangeIsDrawnBeforeTheSignalArrives)
{
    Strip strip;
    strip.tabs->SetCurSel(0);
    QTest::mouseClick(strip.tabs, Qt::LeftButton, {}, Strip::centreOf(2));
    EXPECT_EQ(strip.tabs->GetCurSel(), 2);
    const QImage image = skintest::renderOf(strip.tabs);
    EXPECT_EQ(at(image, 102, 18), QColor(Qt::cyan));
    EXPECT_EQ(at(image, 2, 18), QColor(Qt::gray));
}

TEST(SkinTab, HoverFollowsThePointerButNotTheGapsAndEndsOnLeaving)
{
    Strip strip;
    strip.tabs->SetCurSel(0);
    QTest::mouseMove(strip.tabs, Strip::centreOf(1));
    EXPECT_EQ(strip.tabs->hoverTab(), 1);
    // x 95 lies between tabs 1 and 2, so the move lands on no tab.
    QTest::mouseMove(strip.tabs, {95, 10});
    EXPECT_EQ(strip.tabs->hoverTab(), 1) << "a point between tabs leaves hover as it was";

    // The hovered tab shows its hover face; the current one its selected face, even hovered.
    QImage image = skintest::renderOf(strip.tabs);
    EXPECT_EQ(at(image, 52, 18), QColor(Qt::yellow));
    EXPECT_EQ(at(image, 102, 18), QColor(Qt::gray));
    // Hovering the current tab 0 keeps its cyan selected face, while the previously hovered tab 1
    // falls back to grey.
    QTest::mouseMove(strip.tabs, Strip::centreOf(0));
    image = skintest::renderOf(strip.tabs);
    EXPECT_EQ(at(image, 2, 18), QColor(Qt::cyan));
    EXPECT_EQ(at(image, 52, 18), QColor(Qt::gray));

    // Only a Leave event clears hover, to -1.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(strip.tabs, &leave);
    EXPECT_EQ(strip.tabs->hoverTab(), -1);
}

TEST(SkinTab, CaptionsTakeWeightColourAndOffsetByState)
{
    struct Case {
        bool perTabFonts;
        CSkinTab::CaptionState state;
        int weight;
        int drop;
        QColor colour;
    };
    // SetColors(0xBA783B, ...) yields the colour 0x3B78BA, so the setter reads its value with red
    // in the low byte.
    const QColor selected = QColor::fromRgb(0x3B78BA), normal = Qt::white;
    QFont windowFont = QApplication::font();
    windowFont.setWeight(QFont::Light);
    // Selected and Hover captions are Black. A Normal caption takes the widget's Light weight, or
    // Normal once per-tab fonts are on. The caption moves down by 1 pixel when selected and by 2
    // otherwise.
    const Case cases[] = {
        {false, CSkinTab::Selected, QFont::Black, 1, selected},
        {false, CSkinTab::Hover, QFont::Black, 2, normal},
        {false, CSkinTab::Normal, QFont::Light, 2, normal},
        {true, CSkinTab::Selected, QFont::Black, 1, selected},
        {true, CSkinTab::Hover, QFont::Black, 2, normal},
        {true, CSkinTab::Normal, QFont::Normal, 2, normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.perTabFonts << " state " << c.state);
        CSkinTab tabs;
        tabs.setFont(windowFont);
        tabs.SetTabCount(2);
        tabs.SetColors(0xBA783B, 0xFFFFFF);
        tabs.SetTabRect(1, 10, 4, 110, 34);
        // The caption rectangle starts at the tab's top-left plus this point. For tab
        // (10,4)-(110,34) and point (5,3), a selected caption spans (15,8) to (109,31).
        tabs.SetTabPoint(1, 5, 3);
        if (c.perTabFonts)
            tabs.SetTabFont(1, -15, QStringLiteral("Ignored"), 100);
        const QFont font = tabs.captionFont(1, c.state);
        EXPECT_EQ(font.weight(), c.weight);
        EXPECT_EQ(tabs.captionRect(1, c.state), QRect(QPoint(15, 7 + c.drop), QPoint(109, 30 + c.drop)));
        EXPECT_EQ(tabs.captionColour(1, c.state), c.colour);
        if (c.perTabFonts) {
            EXPECT_EQ(font.pixelSize(), 15);
            EXPECT_EQ(font.family(), QStringLiteral("Verdana"));
            // Once one tab has its own font, a tab without its own height gets a 12-pixel font.
            EXPECT_EQ(tabs.captionFont(0, c.state).pixelSize(), 12) << "a tab without its own height";
        } else {
            EXPECT_EQ(font.family(), windowFont.family());
        }
    }
}

TEST(SkinTab, CaptionIsDrawnCentredInItsColour)
{
    CSkinTab tabs;
    tabs.resize(120, 30);
    tabs.SetTabCount(1);
    tabs.SetTextFormat(1);
    // 0x0000FF is read with red in the low byte, so the selected caption is drawn red; the scan
    // picks out red pixels on the black face.
    tabs.SetColors(0x0000FF, 0xFFFFFF);
    tabs.SetTabRect(0, 0, 0, 120, 30);
    tabs.SetTabBitmaps(0, solid(120, 30, Qt::black), solid(120, 30, Qt::black), solid(120, 30, Qt::black));
    tabs.SetTabToolTip(0, QStringLiteral("WWW"));
    tabs.SetCurSel(0);
    const QImage image = skintest::renderOf(&tabs);
    // Starts from impossible bounds, so right stays -1 when no red pixel is found.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qRed(image.pixel(x, y)) > 128 && qGreen(image.pixel(x, y)) < 100) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0) << "the caption is drawn in the selected colour";
    // The centre of the red ink lies within 3 pixels of the tab's centre at x 60.
    EXPECT_LE(std::abs((left + right) / 2 - 60), 3);
}

TEST(SkinTab, ACaptionTooWideForItsTabStaysOnOneLineInsideTheTab)
{
    CSkinTab tabs;
    tabs.resize(200, 80);
    tabs.SetTabCount(1);
    tabs.SetTextFormat(1);
    tabs.SetColors(0x0000FF, 0xFFFFFF);
    // An 80 x 24 tab at x 40, much narrower than its caption.
    tabs.SetTabRect(0, 40, 0, 120, 24);
    tabs.SetTabBitmaps(0, solid(80, 24, Qt::black), solid(80, 24, Qt::black), solid(80, 24, Qt::black));
    tabs.SetTabToolTip(0, QStringLiteral("Scheduler settings of this project"));
    tabs.SetCurSel(0);
    const QImage image = skintest::renderOf(&tabs);
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qRed(image.pixel(x, y)) > 128 && qGreen(image.pixel(x, y)) < 100)
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(QRect(40, 0, 80, 24).contains(ink)) << "ink spreads over " << ink.x() << "," << ink.y() << " "
                                                    << ink.width() << "x" << ink.height();
    // Ink at least 70 of the 80 pixels wide, inside the tab, means the caption stays on one line
    // clipped at the tab's edges.
    EXPECT_GE(ink.width(), 70) << "one line, cut at both sides of the tab";
}

TEST(SkinTab, SetTabCountAgainDiscardsEverythingAndOutOfRangeSettersAreIgnored)
{
    Strip strip;
    CSkinTab* tabs = strip.tabs;
    const auto unchanged = [&] {
        EXPECT_EQ(tabs->tabRect(1), QRect(50, 0, 40, 20));
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("Tab 1"));
    };
    // -1, the count 3 and a far index must all leave tab 1's rectangle and text as they were.
    for (int bad : {-1, 3, 1000}) {
        SCOPED_TRACE(bad);
        tabs->SetTabRect(bad, 0, 0, 5, 5);
        tabs->SetTabPoint(bad, 1, 1);
        tabs->SetTabFont(bad, -20);
        tabs->SetTabBitmaps(bad, solid(1, 1, Qt::red), solid(1, 1, Qt::red), solid(1, 1, Qt::red));
        tabs->SetTabToolTip(bad, QStringLiteral("x"));
        // Even a SetTabFont with a bad index must not switch per-tab fonts on.
        EXPECT_EQ(tabs->captionFont(1, CSkinTab::Normal).family(), tabs->font().family()) << "per-tab fonts stay off";
        unchanged();
    }
    tabs->SetTabCount(2);
    EXPECT_EQ(tabs->tabCount(), 2);
    // After the recount, the remaining tabs have empty rectangles and texts, and index 2 is beyond
    // the count.
    EXPECT_EQ(tabs->tabRect(1), QRect());
    EXPECT_EQ(tabs->tabText(1), QString());
    EXPECT_EQ(tabs->tabRect(2), QRect());
    QTest::mouseMove(tabs, Strip::centreOf(1));
    // Tab 1's rectangle is now empty, so the pointer over its old place hovers no tab.
    EXPECT_EQ(tabs->hoverTab(), -1);
    const QImage image = skintest::renderOf(tabs);
    // A pixel in tab 1's old face matches one at (195,35), outside every tab, so no old face is
    // drawn.
    EXPECT_EQ(at(image, 52, 18), at(image, 195, 35)) << "no face left behind";
}

TEST(SkinTab, ToolTipShowsTheTextOfTheTabUnderThePointer)
{
    Strip strip;
    CSkinTab* tabs = strip.tabs;
    testsupport::ImmediateTimers immediate;
    QTest::mouseMove(tabs, Strip::centreOf(1));
    immediate.settle();
    EXPECT_FALSE(QToolTip::isVisible()) << "tooltips are off until activated";
    // Before ActivateToolTips, a move over a tab neither records it nor shows a tip.
    EXPECT_EQ(tabs->lastTipTab(), -1);

    tabs->ActivateToolTips(1);
    QTest::mouseMove(tabs, Strip::centreOf(2));
    // lastTipTab follows the pointer at once; the tip text appears only after settle.
    EXPECT_EQ(tabs->lastTipTab(), 2);
    immediate.settle();
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Tab 2"));
    QTest::mouseMove(tabs, Strip::centreOf(0));
    immediate.settle();
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Tab 0"));
    tabs->SetTabToolTip(0, QStringLiteral("Renamed"));
    // The pointer leaves tab 0 and comes back before the new text is checked.
    QTest::mouseMove(tabs, Strip::centreOf(1));
    QTest::mouseMove(tabs, Strip::centreOf(0));
    immediate.settle();
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Renamed"));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tabs, &leave);
    EXPECT_EQ(tabs->lastTipTab(), -1);
    // Hides the tip so that later tests start with no tooltip shown.
    QToolTip::hideText();
}
