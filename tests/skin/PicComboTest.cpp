/*
 * Checks how CPicComboBox draws one item and how it shows in a widget. The `drawn` helper has
 * DrawItem paint an item into an image pre-filled with a known background. The tests then read
 * single pixels to find where the item's image starts, which image it is, and where the highlight
 * falls. An item's kind comes from its data, either as an integer or through a kind resolver. The
 * kind picks both the image and a 10-pixel-per-kind indent. Other tests cover empty or
 * out-of-range cases, the item height the owner sets and the closed box.
 */
#include "SkinTestSupport.h"
#include "skin/PicComboBox.h"

#include <QAbstractItemView>
#include <QPainter>
#include <gtest/gtest.h>

using skintest::at;
using skintest::solid;

namespace {

// A colour unlike any image or the black text, so any pixel that differs from it was painted by
// DrawItem.
const QColor kBackground(250, 250, 250);
// Image i of threeImages is a solid square in colour i, so one pixel inside it tells which image
// was drawn.
const QColor kImageColours[] = {Qt::red, Qt::green, Qt::blue};

QList<QPixmap> threeImages()
{
    return {solid(16, 16, kImageColours[0]), solid(16, 16, kImageColours[1]), solid(16, 16, kImageColours[2])};
}

// The background is passed as the list colour too, so pixels DrawItem fills with it look the same
// as untouched ones.
QImage drawn(const CPicComboBox& combo, int index, bool selected, QSize size = {120, 16})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter painter(&image);
    combo.DrawItem(&painter, image.rect(), index, selected, kBackground, Qt::black);
    return image;
}

// Where the image of an item starts: the first column that is not background on row 8.
int imageLeft(const QImage& image)
{
    // Returns -1 when the whole row is background, as for an item drawn blank.
    for (int x = 0; x < image.width(); ++x)
        if (at(image, x, 8) != kBackground)
            return x;
    return -1;
}

// Carried in item data as a const void* pointer; the resolver casts it back and reads kind.
struct Record {
    int kind;
};

} // namespace

TEST(PicCombo, KindChoosesImageAndIndentForIntegersAndRecords)
{
    struct Case {
        const char* name;
        QVariant data;
        int image;
        int indent;
    };
    // Kinds 0 to 2 pick the image of that index and an indent of kind * 10. Kind 3, -1 and a
    // non-number all fall back to image 1 with no indent. For example, "2" starts at x 20, and x
    // 28, the middle of its 16-pixel image, is blue.
    const Case integerCases[] = {
        {"0", 0, 0, 0},
        {"1", 1, 1, 10},
        {"2", 2, 2, 20},
        {"3", 3, 1, 0},
        {"-1", -1, 1, 0},
        {"not a number", QStringLiteral("x"), 1, 0},
    };
    CPicComboBox combo;
    combo.SetImageList(threeImages());
    for (const Case& c : integerCases)
        combo.addItem(QStringLiteral("item"), c.data);
    for (int i = 0; i < combo.count(); ++i) {
        SCOPED_TRACE(integerCases[i].name);
        const QImage image = drawn(combo, i, false);
        EXPECT_EQ(imageLeft(image), integerCases[i].indent);
        EXPECT_EQ(at(image, integerCases[i].indent + 8, 8), kImageColours[integerCases[i].image]);
    }

    // Quelvar's items carry a record; its kind places them the same way.
    const Record group{0}, project{1}, run{2};
    CPicComboBox records;
    records.SetImageList(threeImages());
    // The resolver dereferences the stored pointer, so the records are declared before the combo
    // and outlive its drawing.
    records.SetKindResolver([](const QVariant& data) { return static_cast<const Record*>(data.value<const void*>())->kind; });
    for (const Record* record : {&group, &project, &run})
        records.addItem(QStringLiteral("record"), QVariant::fromValue(static_cast<const void*>(record)));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records.kindOf(i), i);
        const QImage image = drawn(records, i, false);
        EXPECT_EQ(imageLeft(image), i * 10);
        EXPECT_EQ(at(image, i * 10 + 8, 8), kImageColours[i]);
    }
}

// One item of kind 2: the indent is x 0 to 19 and the image x 20 to 35. A 3-pixel gap follows, and
// the text rectangle runs from x 39 to the item's right edge over its full height.
TEST(PicCombo, SelectionHighlightsOnlyTheTextRectangle)
{
    CPicComboBox combo;
    combo.SetImageList(threeImages());
    combo.addItem(QStringLiteral("run"), 2);
    const QColor highlight = combo.palette().color(QPalette::Highlight);

    const QImage selected = drawn(combo, 0, true);
    EXPECT_EQ(at(selected, 5, 8), kBackground) << "the indent keeps the list's background";
    EXPECT_EQ(at(selected, 28, 8), kImageColours[2]);
    EXPECT_EQ(at(selected, 37, 8), kBackground) << "the 3-pixel gap before the text";
    // Row 1 lies above the glyphs, so only the highlight fill can colour it.
    EXPECT_EQ(at(selected, 39, 1), highlight) << "the text rectangle starts 3 pixels after the image";
    // The bottom-right pixel of the item shows that the highlight reaches the item's edges.
    EXPECT_EQ(at(selected, 119, 15), highlight);

    const QImage plain = drawn(combo, 0, false);
    EXPECT_EQ(at(plain, 39, 1), kBackground);
    // Unselected, no fill is drawn, yet some pixel of "run" on row 8 must differ from the
    // background.
    bool textDrawn = false;
    for (int x = 39; x < 120; ++x)
        textDrawn = textDrawn || at(plain, x, 8) != kBackground;
    EXPECT_TRUE(textDrawn);
}

TEST(PicCombo, DrawsNothingWithoutImagesOrForAnItemOutOfRange)
{
    const auto blank = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (at(image, x, y) != kBackground)
                    return false;
        return true;
    };
    CPicComboBox combo;
    EXPECT_TRUE(blank(drawn(combo, 0, true))) << "empty list";
    combo.addItem(QStringLiteral("WWWW"), 0);
    // With an item but no image list, DrawItem paints nothing at all, not even the item's text.
    EXPECT_TRUE(blank(drawn(combo, 0, true))) << "no image list: no text either";
    combo.SetImageList(threeImages());
    EXPECT_FALSE(blank(drawn(combo, 0, false)));
    // With one item, index 1 is just past the end; -1 is checked as well.
    EXPECT_TRUE(blank(drawn(combo, 1, true))) << "index past the end";
    EXPECT_TRUE(blank(drawn(combo, -1, true)));
}

TEST(PicCombo, TheOwnerSetsTheItemHeightAndTheClosedBoxShowsTheCurrentItem)
{
    CPicComboBox combo;
    combo.SetImageList(threeImages());
    combo.addItem(QStringLiteral("group"), 0);
    combo.addItem(QStringLiteral("project"), 1);
    combo.SetItemHeight(22);
    // The height given to SetItemHeight reaches the popup view as the row size hint.
    EXPECT_EQ(combo.view()->sizeHintForRow(0), 22);

    combo.resize(160, 26);
    combo.setCurrentIndex(1);
    // The closed box draws only the current item, so the green image of item 1 appears and the red
    // image of item 0 does not.
    const QImage image = skintest::renderOf(&combo);
    bool projectImage = false, groupImage = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            projectImage = projectImage || at(image, x, y) == kImageColours[1];
            groupImage = groupImage || at(image, x, y) == kImageColours[0];
        }
    EXPECT_TRUE(projectImage);
    EXPECT_FALSE(groupImage);
}
