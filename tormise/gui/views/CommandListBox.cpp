#include "tormise/gui/views/CommandListBox.h"

#include "skin/MenuXP.h"
#include "tormise/ftp/LanguageManager.h"

#include <QContextMenuEvent>

#include <algorithm>

CCommandListBox::CCommandListBox(const CLanguageManager& language, QWidget* parent)
    : CIntelligentHorizontalListBox(parent), m_language(language)
{
    setSelectionMode(QAbstractItemView::MultiSelection);
}

CMenuXP* CCommandListBox::BuildMenu(QWidget* parent) const
{
    auto* menu = new CMenuXP(parent);
    const unsigned state = count() == 0 ? CMenuXP::MF_GRAYED : 0;
    menu->AppendItem(state, new CMenuXPText(ID_MENU_CMD_DELETE, m_language.GetText("ID_MENU_CMD_DELETE")));
    menu->AppendItem(state, new CMenuXPText(ID_MENU_CMD_CLEAR, m_language.GetText("ID_MENU_CMD_CLEAR")));
    return menu;
}

void CCommandListBox::OnCommand(int commandId)
{
    if (commandId == ID_MENU_CMD_DELETE)
        DeleteSelected();
    else if (commandId == ID_MENU_CMD_CLEAR)
        clear();
}

void CCommandListBox::DeleteSelected()
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int row : rows) // the last first, so the rows before stay where they are
        delete takeItem(row);
}

void CCommandListBox::contextMenuEvent(QContextMenuEvent* event)
{
    if (QListWidgetItem* clicked = itemAt(event->pos()))
        clicked->setSelected(true);
    std::unique_ptr<CMenuXP> menu(BuildMenu(this));
    OnCommand(menu->exec(event->globalPos()));
}
