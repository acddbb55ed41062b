#pragma once

#include "platform/MessageBox.h"

class QIcon;

namespace skin {

// The answer a box of that request gives for the button pressed.
platform::MessageAnswer answerOfButton(int standardButton);

// Shows the programs' message boxes as real windows (modal, over the active window), with the
// request's caption and the program's icon. Each program installs it before its first window.
void installMessageBoxHandler(const QIcon& windowIcon);

} // namespace skin
