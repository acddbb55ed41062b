#pragma once

#include "tormise/gui/frame/CommandActions.h"

#include <QListView>

#include <memory>

class CLanguageManager;
class CMenuXP;

namespace tormise {
class InfoLogModel;
}

// The list of the protocol log: each line in the colour of its kind and pane, and a menu to
// save the lines to ftp/Log.txt, open that file, or clear the list.
class CInfoListBox : public QListView {
    Q_OBJECT
public:
    static constexpr int ID_INFO_MENU_SAVE = 220;
    static constexpr int ID_INFO_MENU_CLEAR = 221;
    static constexpr int ID_INFO_MENU_OPEN_LOG = 222;

    CInfoListBox(const CLanguageManager& language, QWidget* parent = nullptr);

    tormise::InfoLogModel* Lines() const { return m_lines; }
    QString logFilePath() const { return m_logFile; }

    // Appends every line to the log file; a failure is told to the user. False then.
    bool SaveLog();
    // Opens the log file with the desktop's viewer, creating it empty first when missing.
    bool OpenLog();
    void ClearLog();
    void OnCommand(int commandId);

    // The right-button menu of the list's actions, in the current language.
    std::unique_ptr<CMenuXP> BuildMenu(QWidget* parent) const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    const CLanguageManager& m_language;
    tormise::InfoLogModel* m_lines;
    QString m_logFile;
    CommandActions m_commands;
};
