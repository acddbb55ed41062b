/*
 * Checks CMenuXP, a QMenu whose items carry a command id and are measured and drawn by the menu's
 * own steps. Items given to AppendItem are owned and deleted by the menu, while actions given to
 * AppendAction stay their owner's and are drawn from their current text and icon. DrawItem paints
 * a 20-pixel icon box, the selection bar and the text through DrawMenuText, which RecordingMenu
 * overrides to see colours and rectangles. exec returns the chosen command id, or 0 when
 * dismissed, and emits command with it.
 */
#include "SkinTestSupport.h"
#include "skin/MenuXP.h"
#include "tests/support/Wait.h"

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using skintest::at;
using skintest::solid;

namespace {

// Counts the items alive, to see who deletes them.
struct CountedItem : CMenuXPText {
    // Number of CountedItem objects alive, raised in the constructor and lowered in the
    // destructor, so a test can tell whether the menu deleted them.
    static inline int alive = 0;
    CountedItem(int id, const QString& text)
        : CMenuXPText(id, text) { ++alive; }
    ~CountedItem() override { --alive; }
};

// Records the text steps instead of drawing them.
struct RecordingMenu : CMenuXP {
    struct Call {
        QRect rect;
        QString text;
        QColor colour;
        int weight;
    };
    // Mutable because DrawMenuText is const. Each call appends the rectangle, text, colour and the
    // painter's font weight, and draws nothing.
    mutable std::vector<Call> calls;
    void DrawMenuText(QPainter* p, const QRect& rect, const QString& text, const QColor& colour) const override
    {
        calls.push_back({rect, text, colour, p->font().weight()});
    }
};

// Paints one item into a magenta image, so any pixel DrawItem leaves untouched is easy to tell.
// The last DrawItem argument is false, which keeps the text at normal weight.
QImage drawItem(const CMenuXP& menu, const CMenuXPItem& item, bool selected, bool disabled, bool checked,
                QSize size = {200, 20})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    menu.DrawItem(&painter, image.rect(), item, selected, disabled, checked, false);
    return image;
}

// Columns of the row range that hold anything but the background.
std::vector<int> inkColumns(const QImage& image, const QColor& background, int fromX, int toX)
{
    // Returns each x from fromX up to toX - 1 whose column holds at least one non-background
    // pixel, in increasing order; the inner loop stops at the first such pixel.
    std::vector<int> columns;
    for (int x = fromX; x < toX; ++x)
        for (int y = 0; y < image.height(); ++y)
            if (at(image, x, y) != background) {
                columns.push_back(x);
                break;
            }
    return columns;
}

QIcon redIcon()
{
    return QIcon(solid(16, 16, Qt::red));
}

} // namespace

// An item is as high as its icon plus 4 (20 for a 16-pixel icon) unless the bold text is taller.
// Its width is the bold width of the text, with the mnemonic dropped and a space for the tab, plus
// twice the icon size and 12, less kMenuCheckWidth - 1, within a pixel. The QMenu font is set per
// case and restored at the end so other tests keep the usual size.
TEST(MenuXP, ItemsMeasureTwentyHighUnlessTheTextIsTaller)
{
    struct Case {
        const char* name;
        int fontPixels;
        int iconSize;
        bool textHeight;
    };
    const Case cases[] = {
        {"usual font and icon", 12, 16, false},
        {"small icon", 12, 4, true},
        {"tall font", 40, 16, true},
    };
    const QFont saved = QApplication::font("QMenu");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFont font = saved;
        font.setPixelSize(c.fontPixels);
        QApplication::setFont(font, "QMenu");
        CMenuXP menu;
        auto* item = new CMenuXPText(1, QStringLiteral("&Settings\tCtrl+S"));
        item->m_iconSize = c.iconSize;
        menu.AppendItem(0, item);
        QFont bold = font;
        bold.setWeight(QFont::Bold);
        const QFontMetrics metrics(bold);
        const QSize size = menu.MeasureItem(*item);
        EXPECT_EQ(size.height(), c.textHeight ? metrics.height() : c.iconSize + 4);
        const int textWidth = metrics.horizontalAdvance(QStringLiteral("Settings Ctrl+S"));
        EXPECT_NEAR(size.width(), textWidth + 2 * c.iconSize + 12 - (CMenuXP::kMenuCheckWidth - 1), 1);
        // The menu lays the item out at that height.
        menu.ensurePolished();
        // Polishing first lets the menu lay out its actions, so this geometry reflects what
        // MeasureItem returned.
        EXPECT_EQ(menu.actionGeometry(menu.actionOf(1)).height(), size.height());
        EXPECT_GE(menu.actionGeometry(menu.actionOf(1)).width(), size.width());
    }
    QApplication::setFont(saved, "QMenu");
}

// The first 20 x 20 pixels are the icon box. A checked item gets a sunken edge (shadow at
// top-left, highlight at bottom-right) and a selected icon item a raised one. The box's inside is
// the highlight colour unless the item is also selected, when it takes the menu background. The
// 16-pixel icon sits 2 pixels in, so (10, 10) is red. A disabled icon is embossed: its shape in
// the shadow colour over x 2..17 with a highlight copy one pixel down and right, and no red
// anywhere.
TEST(MenuXP, IconBoxShowsButtonCheckMarkAndIconByState)
{
    CMenuXP menu;
    const CMenuXPText plain(1, QStringLiteral("Plain"));
    const CMenuXPText withIcon(2, QStringLiteral("Icon"), redIcon());
    const QColor background = menu.backgroundColour(), bar = menu.selectedBarColour();
    const QColor light = menu.buttonHighlightColour(), shadow = menu.buttonShadowColour();
    ASSERT_NE(light, shadow);

    struct Probe {
        int x, y;
        QColor colour;
    };
    struct Case {
        const char* name;
        const CMenuXPItem* item;
        bool selected, disabled, checked;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"plain", &plain, false, false, false, {{0, 0, background}, {10, 10, background}, {150, 1, background}}},
        {"plain selected: no box", &plain, true, false, false, {{0, 0, bar}, {10, 10, bar}}},
        // Checked without an icon: sunken box in the highlight colour with the three strokes,
        // whose origin is (6, 6) in the 16-pixel inner box.
        {"checked", &plain, false, false, true, {{0, 0, shadow}, {19, 19, light}, {3, 3, light}, {8, 11, Qt::black}, {8, 13, Qt::black}, {6, 9, Qt::black}, {13, 6, Qt::black}, {13, 9, light}}},
        {"checked and selected: menu-coloured sunken box", &plain, true, false, true, {{0, 0, shadow}, {3, 3, background}, {8, 11, Qt::black}, {30, 1, bar}}},
        {"icon", &withIcon, false, false, false, {{0, 0, background}, {1, 1, background}, {10, 10, Qt::red}}},
        {"icon selected: raised box", &withIcon, true, false, false, {{0, 0, light}, {19, 19, shadow}, {1, 1, background}, {10, 10, Qt::red}, {30, 1, bar}}},
        {"icon checked", &withIcon, false, false, true, {{0, 0, shadow}, {1, 1, light}, {10, 10, Qt::red}}},
        {"icon disabled: embossed, no edge", &withIcon, false, true, false, {{0, 0, background}, {2, 2, shadow}, {17, 17, shadow}, {18, 18, light}, {18, 2, background}}},
        {"disabled and selected keeps the bar", &plain, true, true, false, {{150, 1, bar}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = drawItem(menu, *c.item, c.selected, c.disabled, c.checked);
        for (const Probe& probe : c.probes)
            EXPECT_EQ(at(image, probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
        // For disabled items the whole box is scanned, since a few probes could miss a stray red
        // pixel.
        if (c.disabled) {
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    ASSERT_NE(at(image, x, y), QColor(Qt::red)) << "a disabled icon shows no colour";
        }
    }
}

// The text rectangle starts at 22 and stops 16 short of the 200-pixel row. Normal and selected
// text are drawn once, in the text or selected colour. Disabled text is drawn twice: first a
// shadow one pixel down and right in the selected text colour, then the text in the disabled
// colour. Disabled and selected skips the shadow, and true as the last DrawItem argument draws the
// text bold.
TEST(MenuXP, TextTakesItsColourShadowAndRectangleByState)
{
    RecordingMenu menu;
    const CMenuXPText item(1, QStringLiteral("Word"));
    const QRect textRect(22, 0, 200 - 22 - 16, 20);
    struct Call {
        QRect rect;
        QColor colour;
    };
    struct Case {
        const char* name;
        bool selected, disabled;
        std::vector<Call> calls;
    };
    const Case cases[] = {
        {"normal", false, false, {{textRect, menu.textColour()}}},
        {"selected", true, false, {{textRect, menu.selectedTextColour()}}},
        {"disabled: shadow first", false, true, {{textRect.translated(1, 1), menu.selectedTextColour()}, {textRect, menu.disabledTextColour()}}},
        {"disabled and selected", true, true, {{textRect, menu.disabledTextColour()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        menu.calls.clear();
        drawItem(menu, item, c.selected, c.disabled, false);
        ASSERT_EQ(menu.calls.size(), c.calls.size());
        for (std::size_t i = 0; i < c.calls.size(); ++i) {
            EXPECT_EQ(menu.calls[i].rect, c.calls[i].rect);
            EXPECT_EQ(menu.calls[i].colour, c.calls[i].colour);
            EXPECT_EQ(menu.calls[i].text, QStringLiteral("Word"));
        }
    }
    menu.calls.clear();
    QImage image(200, 20, QImage::Format_RGB32);
    QPainter painter(&image);
    menu.DrawItem(&painter, image.rect(), item, false, false, false, true);
    ASSERT_EQ(menu.calls.size(), 1u);
    EXPECT_EQ(menu.calls[0].weight, QFont::Bold) << "the default item is bold";
}

// With a tab, the word is drawn from the left of the text rectangle and the key name is
// right-aligned to end by column 184, with a gap of more than 40 columns between them. Text
// starting with a tab draws nothing at all, and "&Open" starts its ink in the same column as
// "Open".
TEST(MenuXP, KeyNameAfterATabIsRightAlignedAndALeadingTabShowsNothing)
{
    CMenuXP menu;
    const QColor background = menu.backgroundColour();
    // Text rectangle: from 22 to 183 on a 200-pixel row.
    const auto ink = [&](const QString& text) {
        const CMenuXPText item(1, text);
        return inkColumns(drawItem(menu, item, false, false, false), background, 20, 200);
    };
    const std::vector<int> split = ink(QStringLiteral("Open\tCtrl+O"));
    ASSERT_FALSE(split.empty());
    EXPECT_LT(split.front(), 30);
    EXPECT_GT(split.back(), 170);
    EXPECT_LE(split.back(), 184);
    bool gap = false;
    for (std::size_t i = 1; i < split.size(); ++i)
        gap = gap || split[i] - split[i - 1] > 40;
    EXPECT_TRUE(gap) << "the word and the key name are apart";

    EXPECT_TRUE(ink(QStringLiteral("\tCtrl+O")).empty());
    const std::vector<int> plain = ink(QStringLiteral("Open"));
    ASSERT_FALSE(plain.empty());
    EXPECT_LT(plain.back(), 100);
    // "&" marks the mnemonic and is not drawn: the same ink as without it.
    EXPECT_EQ(ink(QStringLiteral("&Open")).front(), plain.front());
}

// AppendItem hands ownership to the menu. RemoveItem deletes the item and returns true only for an
// id still present, DestroyItems deletes every item but keeps ordinary actions, and the destructor
// deletes what is left. Actions added with addAction have no item and are measured as in a plain
// QMenu, while an item with empty text is still measured 20 high rather than as a separator.
TEST(MenuXP, TheMenuOwnsItsItemsAndLeavesOrdinaryActionsAlone)
{
    CountedItem::alive = 0;
    {
        CMenuXP menu;
        menu.AppendItem(0, new CountedItem(1025, QStringLiteral("Settings")));
        menu.AppendItem(0, new CountedItem(1026, QStringLiteral("Update")));
        menu.AppendItem(0, new CountedItem(1027, QStringLiteral("Home page")));
        QAction* ordinary = menu.addAction(QStringLiteral("Ordinary"));
        EXPECT_EQ(CountedItem::alive, 3);
        EXPECT_EQ(menu.itemOf(ordinary), nullptr);

        EXPECT_TRUE(menu.RemoveItem(1026));
        EXPECT_FALSE(menu.RemoveItem(1026));
        EXPECT_EQ(CountedItem::alive, 2);
        EXPECT_EQ(menu.actionOf(1026), nullptr);
        // Two items left plus the ordinary action make 3 actions.
        EXPECT_EQ(menu.actions().size(), 3);

        // Rebuilt the way the set-up menu is before each showing.
        menu.DestroyItems();
        EXPECT_EQ(CountedItem::alive, 0);
        EXPECT_EQ(menu.actions(), QList<QAction*>{ordinary});
        menu.AppendItem(0, new CountedItem(1025, QStringLiteral("Settings")));

        // The ordinary action and a separator are measured by the ordinary style, even beside
        // an item whose text is as empty as a separator's.
        menu.AppendItem(0, new CountedItem(1, QString()));
        QAction* separator = menu.addSeparator();
        QMenu reference;
        reference.addAction(QStringLiteral("Ordinary"));
        reference.addSeparator();
        reference.ensurePolished();
        menu.ensurePolished();
        EXPECT_EQ(menu.actionGeometry(ordinary).height(), reference.actionGeometry(reference.actions()[0]).height());
        EXPECT_EQ(menu.actionGeometry(separator).height(), reference.actionGeometry(reference.actions()[1]).height());
        EXPECT_EQ(menu.actionGeometry(menu.actionOf(1)).height(), 20);
    }
    EXPECT_EQ(CountedItem::alive, 0);
}

// A grayed item gets a disabled action. The zero timer fires once exec's loop runs and chooses
// 1057 with Return, so exec returns 1057 and command fires once with it; Escape makes exec return
// 0.
TEST(MenuXP, ExecReturnsTheChosenCommandId)
{
    CMenuXP menu;
    menu.AppendItem(0, new CMenuXPText(1056, QStringLiteral("English")));
    menu.AppendItem(0, new CMenuXPText(1057, QStringLiteral("Français")));
    menu.AppendItem(CMenuXP::MF_GRAYED, new CMenuXPText(1058, QStringLiteral("Grayed")));
    EXPECT_FALSE(menu.actionOf(1058)->isEnabled());
    QSignalSpy commands(&menu, &CMenuXP::command);

    QTimer::singleShot(0, &menu, [&] {
        menu.setActiveAction(menu.actionOf(1057));
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    EXPECT_EQ(menu.exec(QPoint(10, 10)), 1057);
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands[0][0].toInt(), 1057);

    QTimer::singleShot(0, &menu, [&] { QTest::keyClick(&menu, Qt::Key_Escape); });
    EXPECT_EQ(menu.exec(QPoint(10, 10)), 0);
}

// A popped-up menu shows the same pixels as DrawItem gives directly: the check mark at (8, 11) and
// highlight at (3, 3) of the checked row, and the red icon at (10, 10). So the shown menu is
// painted by the menu's own steps.
TEST(MenuXP, TheShownMenuIsDrawnByItsOwnSteps)
{
    CMenuXP menu;
    menu.AppendItem(CMenuXP::MF_CHECKED, new CMenuXPText(1, QStringLiteral("Checked")));
    menu.AppendItem(0, new CMenuXPText(2, QStringLiteral("Icon"), redIcon()));
    menu.popup(QPoint(0, 0));
    ASSERT_EVENTUALLY(menu.isVisible());
    const QImage image = menu.grab().toImage();
    const QRect checked = menu.actionGeometry(menu.actionOf(1));
    const QRect icon = menu.actionGeometry(menu.actionOf(2));
    EXPECT_EQ(checked.height(), 20);
    EXPECT_EQ(at(image, checked.left() + 8, checked.top() + 11), QColor(Qt::black)) << "check mark";
    EXPECT_EQ(at(image, checked.left() + 3, checked.top() + 3), menu.buttonHighlightColour());
    EXPECT_EQ(at(image, icon.left() + 10, icon.top() + 10), QColor(Qt::red));
    menu.close();
}

// AppendAction takes the id from the action's data and leaves the action with its owner. A later
// text change shows in the item at once, choosing the item returns 1025 and triggers the action,
// and flags set its enabled state. DestroyItems removes the action from the menu without deleting
// it, and an action deleted while appended leaves actionOf returning null.
TEST(MenuXP, AWindowsActionIsDrawnFromItsOwnTextAndStaysTheWindows)
{
    auto action = std::make_unique<QAction>(QStringLiteral("Settings"));
    action->setData(1025);
    action->setIcon(redIcon());
    QSignalSpy triggered(action.get(), &QAction::triggered);
    {
        CMenuXP menu;
        menu.AppendAction(action.get());
        EXPECT_EQ(menu.actionOf(1025), action.get());
        // A language change sets the action's text; the shown menu follows without a rebuild.
        action->setText(QStringLiteral("Réglages"));
        EXPECT_EQ(menu.itemOf(action.get())->m_text, QStringLiteral("Réglages"));

        menu.popup(QPoint(0, 0));
        ASSERT_EVENTUALLY(menu.isVisible());
        const QImage image = menu.grab().toImage();
        const QRect place = menu.actionGeometry(action.get());
        EXPECT_EQ(place.height(), 20);
        EXPECT_EQ(at(image, place.left() + 10, place.top() + 10), QColor(Qt::red)) << "drawn by the menu's own steps";
        menu.close();

        QTimer::singleShot(0, &menu, [&] {
            menu.setActiveAction(action.get());
            QTest::keyClick(&menu, Qt::Key_Return);
        });
        EXPECT_EQ(menu.exec(QPoint(10, 10)), 1025);
        EXPECT_EQ(triggered.count(), 1);

        // Appending again with MF_GRAYED disables the action itself, not just its entry.
        menu.AppendAction(action.get(), CMenuXP::MF_GRAYED);
        EXPECT_FALSE(action->isEnabled()) << "the flags set the action's own state";
        menu.DestroyItems();
        EXPECT_TRUE(menu.actions().isEmpty());
    }
    EXPECT_EQ(action->text(), QStringLiteral("Réglages")) << "the menu never deletes the window's action";

    // An action deleted before the menu leaves no entry behind.
    CMenuXP menu;
    menu.AppendAction(action.get());
    action.reset();
    EXPECT_EQ(menu.actionOf(1025), nullptr);
}
