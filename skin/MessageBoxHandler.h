#pragma once

#include <QIcon>

namespace skin {

// Makes the platform's message boxes real boxes (modal, over the active window, with the
// request's caption and the program's icon, their buttons in the system's language). Each
// program installs it before its first window; without it a box's text only reaches stderr. A
// box asked for by a worker is shown on the window's thread while the worker waits for the
// person's answer.
void installMessageBoxHandler(const QIcon& windowIcon = {});

// Before the window's thread waits for a worker at shutdown: a worker's question waiting for
// its box, and every later one, is answered Cancel at once; a box not yet shown never is.
// Boxes of the window's own thread are not affected.
void cancelMessageBoxQuestions();

} // namespace skin
