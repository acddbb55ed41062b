/*
 * Copies the action's enabled state onto the button now, then keeps them linked: a click triggers
 * the action, and each later enable change greys or restores the button.
 */
#include "skin/ActionButton.h"

#include "skin/NButtonEx.h"

#include <QAction>

namespace skin {

void bindButton(CNButtonEx* button, QAction* action)
{
    // Set here because enabledChanged reports only later changes.
    button->EnableButton(action->isEnabled());
    QObject::connect(button, &CNButtonEx::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::enabledChanged, button, [button](bool enabled) { button->EnableButton(enabled); });
}

} // namespace skin
