/*
 * Routes the platform's message requests to Qt message boxes. The handler that
 * installMessageBoxHandler registers maps the request's icon and button set to QMessageBox values.
 * It shows a modal box parented to the active window and maps the pressed button back to a
 * platform answer. Requests made off the application thread are queued to that thread and answered
 * Ok at once.
 */
#include "update/gui/UpdateMessageBox.h"

#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace update {
namespace {

QMessageBox::Icon boxIcon(platform::MessageIcon icon)
{
    switch (icon) {
    case platform::MessageIcon::None: return QMessageBox::NoIcon;
    case platform::MessageIcon::Information: return QMessageBox::Information;
    case platform::MessageIcon::Warning: return QMessageBox::Warning;
    case platform::MessageIcon::Error: return QMessageBox::Critical;
    case platform::MessageIcon::Question: return QMessageBox::Question;
    }
    // Reached only for a value outside the listed enumerators, which then gets no icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(platform::MessageButtons buttons)
{
    switch (buttons) {
    case platform::MessageButtons::Ok: return QMessageBox::Ok;
    case platform::MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case platform::MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case platform::MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    // A button set outside the listed ones falls back to a lone Ok button.
    return QMessageBox::Ok;
}

platform::MessageAnswer showBox(const platform::MessageRequest& request)
{
    QMessageBox box(boxIcon(request.icon), request.caption, request.text, boxButtons(request.buttons),
                    QApplication::activeWindow());
    switch (box.exec()) {
    case QMessageBox::Ok: return platform::MessageAnswer::Ok;
    case QMessageBox::Yes: return platform::MessageAnswer::Yes;
    case QMessageBox::No: return platform::MessageAnswer::No;
    // Cancel and any other result from exec are reported as Cancel.
    default: return platform::MessageAnswer::Cancel;
    }
}

} // namespace

void installMessageBoxHandler()
{
    platform::setMessageHandler([](const platform::MessageRequest& request) {
        // qApp->thread() is the thread that owns the application object, where widgets may be
        // created.
        if (QThread::currentThread() == qApp->thread())
            return showBox(request);
        // Off the window's thread nobody can wait for an answer: the box is shown later and
        // the request counts as acknowledged, which is all the updater's boxes ask.
        QMetaObject::invokeMethod(
            qApp, [request] { (void)showBox(request); }, Qt::QueuedConnection);
        // The caller gets Ok before the box is even shown, whatever button is pressed later.
        return platform::MessageAnswer::Ok;
    });
}

} // namespace update
