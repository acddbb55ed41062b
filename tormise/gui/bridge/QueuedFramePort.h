#pragma once

#include "platform/WorkerBridge.h"
#include "tormise/gui/frame/FramePane.h"

namespace tormise {

// A worker's way to the frame, as the routing table allows it: a message marked Posted is
// queued to the frame's thread and the worker goes on; one marked Asked waits for the
// frame's answer, which shutdown's cancel() gives at once so the worker can be joined.
// Anything else is the GUI thread's own and is refused here.
class QueuedFramePort {
public:
    // Made and destroyed on the frame's thread; the frame outlives the port.
    QueuedFramePort(QObject* owner, IFrameRouter& frame);

    // False when the table does not let a worker post that message.
    [[nodiscard]] bool post(const FrameMessage& message);
    // The frame's answer, or cancelAnswer once cancel() was called; an invalid answer when
    // the table does not let a worker ask that message.
    QVariant ask(const FrameMessage& message, const QVariant& cancelAnswer);
    void cancel() { m_bridge.cancel(); }

private:
    platform::WorkerBridge m_bridge;
    IFrameRouter& m_frame;
};

} // namespace tormise
