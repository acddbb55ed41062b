// The script editor's command list and the file lists' sort menu.

#include "tormise/gui/panes/SortMenu.h"
#include "tormise/gui/views/CommandListBox.h"

#include "skin/Artwork.h"
#include "skin/MenuXP.h"
#include "tests/support/QtPrinters.h"
#include "tests/tormise/gui/TormiseFolder.h"
#include "tormise/ftp/LanguageManager.h"

#include <QScrollBar>

namespace {

// Each test gets its own language manager on top of the folder setup; the list widgets under test
// take it by reference.
class ListBoxesTest : public tormisetest::TormiseFolder {
protected:
    void SetUp() override
    {
        TormiseFolder::SetUp();
        language = std::make_unique<CLanguageManager>();
    }
    std::unique_ptr<CLanguageManager> language;
};

// Collects every row's text in row order, for comparing a whole list at once.
QStringList texts(const QListWidget& list)
{
    QStringList out;
    for (int row = 0; row < list.count(); ++row)
        out.append(list.item(row)->text());
    return out;
}

} // namespace

TEST_F(ListBoxesTest, CommandListDeletesTheSelectionAndKeepsTheRestInOrder)
{
    CCommandListBox list(*language);
    list.resize(120, 200);
    list.show();
    // With no items, every action in the context menu is disabled and the horizontal extent is
    // zero.
    std::unique_ptr<CMenuXP> emptyMenu(list.BuildMenu(nullptr));
    for (const QAction* action : emptyMenu->actions())
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    EXPECT_EQ(list.UpdateHorizontalExtent(), 0);

    for (int i = 0; i < 9; ++i)
        list.addItem(QString("line %1").arg(i));
    list.addItem(QString("upload /a/very/long/path/that/is/wider/than/the/list/box/itself.txt"));
    // The long upload line is wider than the 120-pixel box, so the extent passes 120 and the
    // horizontal scroll bar gets a range.
    EXPECT_GT(list.UpdateHorizontalExtent(), 120);
    EXPECT_GT(list.horizontalScrollBar()->maximum(), 0);

    // Rows 2, 5 and 7 are selected, so Delete must leave the other seven of the ten in their
    // original order.
    for (int row : {2, 5, 7})
        list.item(row)->setSelected(true);
    std::unique_ptr<CMenuXP> menu(list.BuildMenu(nullptr));
    QStringList items;
    for (const QAction* action : menu->actions()) {
        items.append(action->text());
        EXPECT_TRUE(action->isEnabled());
    }
    EXPECT_EQ(items, (QStringList{"&Delete", "&Clear all"}));
    list.OnCommand(CCommandListBox::ID_MENU_CMD_DELETE);
    EXPECT_EQ(texts(list).mid(0, 7), (QStringList{"line 0", "line 1", "line 3", "line 4", "line 6", "line 8",
                                                  "upload /a/very/long/path/that/is/wider/than/the/list/box/itself.txt"}));
    list.OnCommand(CCommandListBox::ID_MENU_CMD_CLEAR);
    EXPECT_EQ(list.count(), 0);
}

TEST_F(ListBoxesTest, SortMenuMarksTheChosenOrder)
{
    // Names each menu item by its id and by which of bitmaps 195, 196 and 197 equals its 13×13
    // icon, converted to the icon's format so the pixels compare; "none" means no bitmap matched
    // and "-" stands for a separator.
    const auto idsAndMarks = [](const CMenuXP& menu) {
        QStringList out;
        for (const QAction* action : menu.actions()) {
            if (action->isSeparator()) {
                out.append("-");
                continue;
            }
            const CMenuXPItem* item = menu.itemOf(action);
            const QImage mark = item->m_icon.pixmap(13, 13).toImage();
            QString kind = "none";
            for (int id : {195, 196, 197})
                if (mark == skin::loadBitmap(id).toImage().convertToFormat(mark.format()))
                    kind = QString::number(id);
            out.append(QString::number(item->m_id) + ":" + kind);
        }
        return out;
    };
    using namespace tormise;
    std::unique_ptr<CMenuXP> plain(BuildSortMenu(*language, sortflag::kSize | sortflag::kAscending, false));
    // Sorting by size ascending marks the ids as listed; the name entry's text is checked on its
    // own.
    EXPECT_EQ(idsAndMarks(*plain), (QStringList{"156:197", "157:195", "158:197", "-", "159:197", "160:196"}));
    EXPECT_EQ(plain->actionOf(ID_MENU_REMOTE_SORT_NAME)->text(), "By &name");

    std::unique_ptr<CMenuXP> withType(BuildSortMenu(*language, sortflag::kType | sortflag::kDescending, true));
    // Passing true adds item 161, placed before the separator, and sorting by type descending
    // moves the marks to match.
    EXPECT_EQ(idsAndMarks(*withType), (QStringList{"156:197", "157:197", "158:197", "161:195", "-", "159:196", "160:197"}));
}
