/*
 * Carries the queue worker's dispatch question to the frame's thread and blocks until the answer
 * arrives.
 */
#include "tormise/gui/bridge/QueuedFramePort.h"

namespace tormise {

QueuedFramePort::QueuedFramePort(QObject* owner, IFrameRouter& frame)
    : m_bridge(owner), m_frame(frame)
{
}

QueueDispatch QueuedFramePort::AskDispatch(const QStringList& fields)
{
    // The answer travels as an int and is cast back; NothingStarted is what a cancelled bridge
    // returns.
    const int answer = m_bridge.ask([frame = &m_frame, fields] { return int(frame->DispatchQueueEntry(fields)); },
                                    int(QueueDispatch::NothingStarted));
    return QueueDispatch(answer);
}

} // namespace tormise
