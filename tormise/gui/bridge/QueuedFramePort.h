#pragma once

#include "platform/WorkerBridge.h"
#include "tormise/gui/frame/FramePane.h"

namespace tormise {

// The queue worker's way to the frame: the one message the table lets a worker ask
// (kDispatchQueueEntry) waits for the frame's answer on the frame's thread; shutdown's
// cancel() answers it at once with NothingStarted so the worker can be joined.
class QueuedFramePort {
public:
    // Made and destroyed on the frame's thread; the frame outlives the port.
    QueuedFramePort(QObject* owner, IFrameRouter& frame);

    // From the worker: what the frame made of the entry's fields (29).
    QueueDispatch AskDispatch(const QStringList& fields);
    void cancel() { m_bridge.cancel(); }

private:
    platform::WorkerBridge m_bridge;
    IFrameRouter& m_frame;
};

} // namespace tormise
