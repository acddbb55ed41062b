// The frame's building blocks: the splitter's sizing rule, the status bar's panes and the
// directory pane's summary header.

#include "tormise/gui/frame/ExtStatusControlBar.h"
#include "tormise/gui/frame/SplitterWndEx.h"
#include "tormise/gui/panes/SummeryStatic.h"

#include "tests/skin/SkinTestSupport.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <gtest/gtest.h>

TEST(SplitterWndEx, SizesByIdealSizeAndMinimum)
{
    // One SplitSizes case: the room, the ideal sizes of every pane but the last, and the size
    // expected for each pane.
    struct Case {
        const char* name;
        int available;
        std::vector<int> ideal;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"first pane at its ideal size", 1000, {300}, {300, 695}},
        {"ideal below the minimum hides the first pane", 1000, {40}, {0, 995}},
        {"last pane below the minimum is hidden, its room goes before", 1000, {970}, {997, 0}},
        {"ideal beyond the room", 400, {600}, {397, 0}},
        {"no room at all", 0, {300}, {0, 0}},
        {"negative room counts as none", -20, {300}, {0, 0}},
        {"three panes", 600, {100, 200}, {100, 200, 290}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSplitterWndEx::SplitSizes(c.available, 5, c.ideal, 50), c.expected) << c.name;
}

TEST(SplitterWndEx, AppliesTheRuleToItsPanes)
{
    CSplitterWndEx splitter(Qt::Horizontal);
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    // 2 pixels of border on each side: 1004 − 4 = 1000.
    splitter.resize(1004, 300); // 1000 inside the 2-pixel borders
    splitter.show();
    ASSERT_EQ(splitter.availableLength(), 1000);
    splitter.SetIdealSizes({300});
    // The same split as the rule's first case: 300, then 695 after the 5-pixel handle.
    EXPECT_EQ(splitter.paneSizes(), (std::vector<int>{300, 695}));
    splitter.SetIdealSizes({30});
    // 30 is under the minimum, so the first pane hides and the second takes nearly all of the
    // room.
    EXPECT_EQ(splitter.paneSizes().front(), 0);
    EXPECT_GE(splitter.paneSizes().back(), 990);
}

TEST(ExtStatusControlBar, PanesAreAddedAtTheirPlaceOnce)
{
    CExtStatusControlBar bar;
    // Three panes, at indexes 0 to 2.
    bar.SetIndicators({0, 11, 12});
    // AddPane takes an id and an index. Index 4 is past the end of three panes, and id 11 is
    // already present, so both calls fail.
    EXPECT_FALSE(bar.AddPane(20, 4)); // beyond the end
    EXPECT_FALSE(bar.AddPane(11, 1)); // exists already
    EXPECT_TRUE(bar.AddPane(20, 3)); // at the end
    // Inserting 21 at index 1 pushes 11, 12 and 20 one place on, giving 0, 21, 11, 12, 20.
    EXPECT_TRUE(bar.AddPane(21, 1));
    std::vector<int> ids;
    for (int index = 0; index < bar.paneCount(); ++index)
        ids.push_back(bar.GetPaneInfoEx(index)->id);
    EXPECT_EQ(ids, (std::vector<int>{0, 21, 11, 12, 20}));
    // Past the last pane, GetPaneInfoEx returns an empty optional.
    EXPECT_FALSE(bar.GetPaneInfoEx(5).has_value());

    ASSERT_TRUE(bar.SetPaneWidth(4, 120));
    ASSERT_TRUE(bar.SetPaneText(4, "0.0 KB/s"));
    EXPECT_EQ(bar.GetPaneInfoEx(4)->width, 120);
    EXPECT_EQ(bar.GetPaneInfoEx(4)->text, "0.0 KB/s");

    // A hosted control follows its pane through later insertions and its pane's style.
    auto* progress = new QProgressBar;
    // A control can only go into a pane whose id exists, and 99 is not one.
    EXPECT_FALSE(bar.AddPaneControl(progress, 99, true));
    ASSERT_TRUE(bar.AddPaneControl(progress, 20, true));
    ASSERT_TRUE(bar.AddPane(22, 0));
    // Pane 22 at index 0 shifts every index, so the control's pane is found by id through
    // CommandToIndex. The control is still parented to that pane's widget.
    EXPECT_EQ(progress->parentWidget(), bar.paneWidget(bar.CommandToIndex(20)));
    ASSERT_TRUE(bar.SetPaneStyle(bar.CommandToIndex(20), CExtStatusControlBar::SBPS_DISABLED));
    // The disabled style disables the hosted control, and EnablePaneControl turns it on again.
    EXPECT_FALSE(progress->isEnabled());
    bar.EnablePaneControl(bar.CommandToIndex(20), true);
    EXPECT_TRUE(progress->isEnabled());
}

TEST(ExtStatusControlBar, ControlNotOwnedOutlivesTheBar)
{
    // Lives on the stack past the bar's scope; the false passed below tells the bar not to own it.
    QProgressBar kept;
    {
        CExtStatusControlBar bar;
        bar.SetIndicators({0, 5});
        ASSERT_TRUE(bar.AddPaneControl(&kept, 5, false));
    }
    // Destroying the bar leaves the control with no parent instead of deleting it.
    EXPECT_EQ(kept.parentWidget(), nullptr);
}

TEST(SummeryStatic, TwoLinesInTheirHalvesOnTheGradient)
{
    // Counts the pixels with grey below 60 in rows top to bottom − 1. Dark pixels on this
    // white-backed drawing mean text was drawn.
    const auto dark = [](const QImage& image, int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 60)
                    ++count;
        return count;
    };
    const auto paint = [](const QString& text) {
        QImage image(200, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Drawn onto a white 200 × 40 image, so any pixel left unpainted stays white.
        CSummeryStatic::DrawSummary(painter, image.rect(), text, CSummeryStatic::kActiveTop, CSummeryStatic::kActiveBottom);
        return image;
    };
    // Text before the separator lands in the upper 20 rows, and text after it in the lower 20.
    const QImage both = paint(QString("Local") + CSummeryStatic::kSeparator + "/home");
    EXPECT_GT(dark(both, 0, 20), 0);
    EXPECT_GT(dark(both, 20, 40), 0);
    // The pixel at 1,1 shows the gradient's top colour, allowed 8 off per channel.
    const QColor top = QColor::fromRgb(both.pixel(1, 1));
    EXPECT_NEAR(top.red(), 0x55, 8);
    EXPECT_NEAR(top.green(), 0x82, 8);
    EXPECT_NEAR(top.blue(), 0xB4, 8);

    const QImage upperOnly = paint(QString("A") + CSummeryStatic::kSeparator);
    EXPECT_GT(dark(upperOnly, 0, 20), 0);
    // With nothing after the separator, the lower half has no dark pixel. Row 20 is left out of
    // the count.
    EXPECT_EQ(dark(upperOnly, 21, 40), 0);

    const QImage noSeparator = paint("AB");
    // Without a separator no text is drawn, yet the gradient still is.
    EXPECT_EQ(dark(noSeparator, 0, 40), 0);
    EXPECT_NE(noSeparator.pixel(100, 5), QColor(Qt::white).rgb()) << "the gradient is painted";

    const QImage empty = paint("");
    // An empty text paints nothing, not even the gradient.
    EXPECT_EQ(empty.pixel(100, 5), QColor(Qt::white).rgb());
}
