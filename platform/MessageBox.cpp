/*
 * Routes message requests to the installed handler, or else prints them and returns the box's
 * affirmative answer.
 */
#include "platform/MessageBox.h"

#include <QMutex>

#include <cstdio>

namespace platform {
namespace {
QMutex g_mutex;
MessageHandler g_handler;

MessageAnswer defaultAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
    case MessageButtons::OkCancel: return MessageAnswer::Ok;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel: return MessageAnswer::Yes;
    }
    return MessageAnswer::Ok;
}
} // namespace

void setMessageHandler(MessageHandler handler)
{
    QMutexLocker lock(&g_mutex);
    g_handler = std::move(handler);
}

MessageAnswer showMessage(const MessageRequest& request)
{
    MessageHandler handler;
    {
        QMutexLocker lock(&g_mutex);
        // The handler is copied out so it runs without the mutex: it may keep a box open for long,
        // or install another handler.
        handler = g_handler;
    }
    if (handler)
        return handler(request);
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(request.caption), qUtf8Printable(request.text));
    return defaultAnswer(request.buttons);
}

} // namespace platform
