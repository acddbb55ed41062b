/*
 * Makes one QAction per command, each owned by the owner object, and routes both a triggered
 * action and a direct call by id through Run. Run looks the id up linearly and asks the allowed
 * check before each command runs.
 */
#include "tormise/gui/frame/CommandActions.h"

#include <QAction>

CommandActions::CommandActions(QObject* owner, std::initializer_list<Command> commands, std::function<bool()> allowed)
    : m_allowed(std::move(allowed))
{
    m_entries.reserve(commands.size());
    for (const Command& command : commands) {
        auto* action = new QAction(owner);
        action->setData(command.id);
        // The action runs its command by id through Run, so the allowed check applies to menu
        // clicks just as it does to direct calls.
        QObject::connect(action, &QAction::triggered, owner, [this, id = command.id] { (void)Run(id); });
        m_entries.push_back({action, command});
    }
}

const CommandActions::Entry* CommandActions::find(int commandId) const
{
    // Linear search; with duplicate ids, the first entry wins.
    for (const Entry& entry : m_entries)
        if (entry.command.id == commandId)
            return &entry;
    return nullptr;
}

QAction* CommandActions::Action(int commandId) const
{
    const Entry* entry = find(commandId);
    return entry ? entry->action : nullptr;
}

bool CommandActions::Run(int commandId) const
{
    const Entry* entry = find(commandId);
    if (!entry)
        return false;
    // With no check given, the command always runs; a refusing check skips the command, but Run
    // still returns true.
    if (!m_allowed || m_allowed())
        entry->command.run();
    return true;
}

void CommandActions::SetTexts(const CLanguageManager& language) const
{
    for (const Entry& entry : m_entries)
        entry.action->setText(language.GetText(entry.command.text));
}
