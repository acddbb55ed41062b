#pragma once

#include "tormise/gui/views/IntelligentHorizontalListBox.h"

class CLanguageManager;
class CMenuXP;

// The script editor's list of command lines, several selectable at once, with a menu that
// deletes the selected lines or clears the list.
class CCommandListBox : public CIntelligentHorizontalListBox {
    Q_OBJECT
public:
    static constexpr int ID_MENU_CMD_DELETE = 176;
    static constexpr int ID_MENU_CMD_CLEAR = 178;

    explicit CCommandListBox(const CLanguageManager& language, QWidget* parent = nullptr);

    // Both items greyed while the list is empty.
    CMenuXP* BuildMenu(QWidget* parent) const;
    void OnCommand(int commandId);
    // Removes every selected line, the others keep their order.
    void DeleteSelected();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    const CLanguageManager& m_language;
};
