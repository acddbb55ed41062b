#pragma once

#include <QVariant>

namespace tormise {

// A numbered message between the frame and its panes (the number is the offset from the
// first user message; see MessageRoutes.h). Texts and field arrays travel as QString and
// QStringList, numbers as integers.
struct FrameMessage {
    int id = 0;
    QVariant w;
    QVariant l;
};

// One of the four panes of the main frame. Panes never call one another: a pane sends to the
// frame, which forwards by the routing table and hands back the receiver's answer.
class IFramePane {
public:
    virtual ~IFramePane() = default;
    // On the GUI thread. A message the pane does not know answers an invalid QVariant.
    virtual QVariant OnFrameMessage(const FrameMessage& message) = 0;
};

// The frame as the panes see it.
class IFrameRouter {
public:
    virtual ~IFrameRouter() = default;
    // On the GUI thread: routes the message as the table says and returns the answer.
    virtual QVariant Send(IFramePane* sender, const FrameMessage& message) = 0;
};

} // namespace tormise
