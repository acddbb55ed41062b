#pragma once

#include "tormise/ftp/LanguageManager.h"

#include <functional>
#include <initializer_list>
#include <vector>

class QAction;
class QObject;

// The menu commands of one window: one QAction each, made once with the menu's item id as its
// data, its text from the language file and what it runs. A window builds its menus from these
// actions and runs a command by id through Run, which a greyed menu item does not stop.
class CommandActions {
public:
    struct Command {
        int id;
        TextKey text;
        std::function<void()> run;
    };

    // allowed, when given, is asked before every command runs (by action or by id).
    CommandActions(QObject* owner, std::initializer_list<Command> commands, std::function<bool()> allowed = {});
    CommandActions(const CommandActions&) = delete;
    CommandActions& operator=(const CommandActions&) = delete;

    // Null for an id that is none of these commands.
    QAction* Action(int commandId) const;
    // False when the id is none of these commands; true when it is, whether or not it ran.
    bool Run(int commandId) const;
    void SetTexts(const CLanguageManager& language) const;

private:
    struct Entry {
        QAction* action;
        Command command;
    };
    const Entry* find(int commandId) const;

    std::vector<Entry> m_entries;
    std::function<bool()> m_allowed;
};
