#pragma once

#include <QKeyEvent>

// Pages and small dialogs swallow Enter and Escape: neither may close a window or leave a
// page. True when the key was one of them (and is taken).
inline bool swallowPageKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return true;
    default:
        return false;
    }
}
