#pragma once

#include <QIcon>

namespace skin {

// Makes the platform's message boxes real boxes (modal, over the active window, with the
// request's caption and the program's icon). Each program installs it before its first
// window; without it a box's text only reaches stderr. A box asked for off the window's
// thread, where nobody may wait for an answer, is shown later and answered OK at once.
void installMessageBoxHandler(const QIcon& windowIcon = {});

} // namespace skin
