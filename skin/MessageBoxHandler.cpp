/*
 * Turns the platform layer's message requests into modal QMessageBox dialogs.
 * installMessageBoxHandler registers a handler that shows the box directly when called on the
 * application's thread. From any other thread it hands the box to a WorkerBridge owned by qApp,
 * with Cancel as the fallback answer. That bridge is also stored in g_questions under
 * g_questionsMutex so cancelMessageBoxQuestions can reach it, and a later install replaces it
 * there.
 */
#include "skin/MessageBoxHandler.h"

#include "platform/MessageBox.h"
#include "platform/WorkerBridge.h"
#include "skin/QtTranslations.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include <memory>
#include <mutex>

namespace skin {

namespace {

std::mutex g_questionsMutex;
// Set by installMessageBoxHandler and read by cancelMessageBoxQuestions, both under
// g_questionsMutex; it is null until the first install.
std::shared_ptr<platform::WorkerBridge> g_questions; // the installed handler's

QMessageBox::Icon boxIcon(platform::MessageIcon icon)
{
    switch (icon) {
    case platform::MessageIcon::None: return QMessageBox::NoIcon;
    case platform::MessageIcon::Information: return QMessageBox::Information;
    case platform::MessageIcon::Warning: return QMessageBox::Warning;
    case platform::MessageIcon::Error: return QMessageBox::Critical;
    case platform::MessageIcon::Question: return QMessageBox::Question;
    }
    // Reached only for a value outside the enum's listed ones; boxButtons falls back to Ok in the
    // same way.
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
    return QMessageBox::Ok;
}

platform::MessageAnswer showBox(const platform::MessageRequest& request, const QIcon& windowIcon)
{
    // With no active window the parent is null, and the box opens with no owner window.
    QMessageBox box(boxIcon(request.icon), request.caption, request.text, boxButtons(request.buttons),
                    QApplication::activeWindow());
    if (!windowIcon.isNull())
        box.setWindowIcon(windowIcon);
    // exec blocks in a nested event loop and returns the clicked standard button; a Cancel button
    // lands in the default branch along with Esc and close.
    switch (box.exec()) {
    case QMessageBox::Ok: return platform::MessageAnswer::Ok;
    case QMessageBox::Yes: return platform::MessageAnswer::Yes;
    case QMessageBox::No: return platform::MessageAnswer::No;
    default: return platform::MessageAnswer::Cancel; // Esc or the window's close
    }
}

} // namespace

void installMessageBoxHandler(const QIcon& windowIcon)
{
    // The boxes' buttons speak the system's language, as in any program on it.
    (void)installQtTranslations(); // none for the language: Qt's English

    auto questions = std::make_shared<platform::WorkerBridge>(qApp);
    {
        std::lock_guard lock(g_questionsMutex);
        g_questions = questions;
    }
    // The lambda holds its own shared_ptr to the bridge, so the bridge lives as long as this
    // handler, even after a later install replaces g_questions.
    platform::setMessageHandler([windowIcon, questions](const platform::MessageRequest& request) {
        if (QThread::currentThread() == qApp->thread())
            return showBox(request, windowIcon);
        // Copied: a cancelled worker stops waiting while its box may still be open.
        return questions->ask([request, windowIcon] { return showBox(request, windowIcon); },
                              platform::MessageAnswer::Cancel);
    });
}

void cancelMessageBoxQuestions()
{
    // Taken so a cancel cannot overlap the assignment in installMessageBoxHandler; before any
    // install the pointer is null and nothing happens.
    std::lock_guard lock(g_questionsMutex);
    if (g_questions)
        g_questions->cancel();
}

} // namespace skin
