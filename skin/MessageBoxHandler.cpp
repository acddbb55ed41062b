#include "skin/MessageBoxHandler.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

namespace skin {

namespace {

QMessageBox::StandardButtons buttonsOf(platform::MessageButtons buttons)
{
    switch (buttons) {
    case platform::MessageButtons::Ok: return QMessageBox::Ok;
    case platform::MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case platform::MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case platform::MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon iconOf(platform::MessageIcon icon)
{
    switch (icon) {
    case platform::MessageIcon::None: return QMessageBox::NoIcon;
    case platform::MessageIcon::Information: return QMessageBox::Information;
    case platform::MessageIcon::Warning: return QMessageBox::Warning;
    case platform::MessageIcon::Error: return QMessageBox::Critical;
    case platform::MessageIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

platform::MessageAnswer answerOfButton(int standardButton)
{
    switch (standardButton) {
    case QMessageBox::Ok: return platform::MessageAnswer::Ok;
    case QMessageBox::Yes: return platform::MessageAnswer::Yes;
    case QMessageBox::No: return platform::MessageAnswer::No;
    default: return platform::MessageAnswer::Cancel; // closed by Esc or the window's close
    }
}

void installMessageBoxHandler(const QIcon& windowIcon)
{
    platform::setMessageHandler([windowIcon](const platform::MessageRequest& request) {
        QMessageBox box(iconOf(request.icon), request.caption, request.text, buttonsOf(request.buttons),
                        QApplication::activeWindow());
        box.setWindowIcon(windowIcon);
        return answerOfButton(box.exec());
    });
}

} // namespace skin
