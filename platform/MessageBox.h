#pragma once

#include <QString>

#include <functional>

namespace platform {

// The programs' message boxes go through one seam: the window layer installs a handler that
// shows a real box; tests install one that records and answers. Without a handler the text
// goes to stderr and the default answer is returned.
enum class MessageButtons { Ok,
                            OkCancel,
                            YesNo,
                            YesNoCancel };
enum class MessageIcon { None,
                         Information,
                         Warning,
                         Error,
                         Question };
enum class MessageAnswer { Ok,
                           Cancel,
                           Yes,
                           No };

struct MessageRequest {
    QString caption;
    QString text;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
};

using MessageHandler = std::function<MessageAnswer(const MessageRequest&)>;

void setMessageHandler(MessageHandler handler);
MessageAnswer showMessage(const MessageRequest& request);

} // namespace platform
