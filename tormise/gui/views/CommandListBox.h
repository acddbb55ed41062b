#pragma once

#include "tormise/gui/frame/CommandActions.h"
#include "tormise/gui/views/IntelligentHorizontalListBox.h"

#include <memory>

class CMenuXP;

// The script editor's list of command lines, several selectable at once, with a menu that
// deletes the selected lines or clears the list.
class CCommandListBox : public CIntelligentHorizontalListBox {
    Q_OBJECT
public:
    static constexpr int ID_MENU_CMD_DELETE = 176;
    static constexpr int ID_MENU_CMD_CLEAR = 178;

    explicit CCommandListBox(const CLanguageManager& language, QWidget* parent = nullptr);

    // The menu of the list's actions, both greyed while the list is empty.
    std::unique_ptr<CMenuXP> BuildMenu(QWidget* parent) const;
    void OnCommand(int commandId);
    // Removes every selected line, the others keep their order.
    void DeleteSelected();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    const CLanguageManager& m_language;
    CommandActions m_commands;
};
