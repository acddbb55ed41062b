#include "tormise/gui/bridge/QueuedFramePort.h"

#include "tormise/gui/frame/MessageRoutes.h"

namespace tormise {

namespace {

bool deliveredAs(const FrameMessage& message, RouteDelivery delivery)
{
    const MessageRoute* route = findRoute(message.id);
    return route && route->delivery == delivery;
}

} // namespace

QueuedFramePort::QueuedFramePort(QObject* owner, IFrameRouter& frame)
    : m_bridge(owner), m_frame(frame)
{
}

bool QueuedFramePort::post(const FrameMessage& message)
{
    if (!deliveredAs(message, RouteDelivery::Posted))
        return false;
    m_bridge.post([frame = &m_frame, message] { (void)frame->Send(nullptr, message); }); // nobody waits for it
    return true;
}

QVariant QueuedFramePort::ask(const FrameMessage& message, const QVariant& cancelAnswer)
{
    if (!deliveredAs(message, RouteDelivery::Asked))
        return {};
    return m_bridge.ask([frame = &m_frame, message] { return frame->Send(nullptr, message); }, cancelAnswer);
}

} // namespace tormise
