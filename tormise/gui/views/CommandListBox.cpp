/*
 * Holds command lines with multi-selection and a right-click menu whose delete and clear actions
 * are bound through m_commands. The menu is rebuilt on each right-click with texts in the current
 * language. A right-click also adds the clicked line to the selection before the menu shows, so
 * delete acts on it.
 */
#include "tormise/gui/views/CommandListBox.h"

#include "skin/MenuXP.h"
#include "tormise/ftp/LanguageManager.h"

#include <QContextMenuEvent>

#include <algorithm>

CCommandListBox::CCommandListBox(const CLanguageManager& language, QWidget* parent)
    : CIntelligentHorizontalListBox(parent), m_language(language),
      m_commands(this, {
                           {ID_MENU_CMD_DELETE, TextKey("ID_MENU_CMD_DELETE"), [this] { DeleteSelected(); }},
                           {ID_MENU_CMD_CLEAR, TextKey("ID_MENU_CMD_CLEAR"), [this] { clear(); }},
                       })
{
    setSelectionMode(QAbstractItemView::MultiSelection);
}

std::unique_ptr<CMenuXP> CCommandListBox::BuildMenu(QWidget* parent) const
{
    m_commands.SetTexts(m_language);
    auto menu = std::make_unique<CMenuXP>(parent);
    // The greying depends only on the count. With lines present but none selected, delete is
    // enabled and removes nothing.
    const unsigned state = count() == 0 ? CMenuXP::MF_GRAYED : 0;
    menu->AppendAction(m_commands.Action(ID_MENU_CMD_DELETE), state);
    menu->AppendAction(m_commands.Action(ID_MENU_CMD_CLEAR), state);
    return menu;
}

void CCommandListBox::OnCommand(int commandId)
{
    (void)m_commands.Run(commandId); // another id does nothing
}

void CCommandListBox::DeleteSelected()
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        rows.append(index.row());
    // Sorted from high to low. For example, rows 1 and 3 are taken as 3 and then 1, because taking
    // 1 first would shift the old row 3 up to 2.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int row : rows) // the last first, so the rows before stay where they are
        delete takeItem(row);
}

void CCommandListBox::contextMenuEvent(QContextMenuEvent* event)
{
    // In MultiSelection mode this adds the clicked line to the existing selection rather than
    // replacing it.
    if (QListWidgetItem* clicked = itemAt(event->pos()))
        clicked->setSelected(true);
    const std::unique_ptr<CMenuXP> menu = BuildMenu(this);
    (void)menu->exec(event->globalPos()); // the chosen action has run
}
