/*
 * Connects a sender's signal to a receiver's method by message number, using the first route whose
 * message matches and whose sender and receiver class names the two objects inherit.
 */
#include "quelvar/gui/shell/MessageRoutes.h"

#include <QMetaMethod>
#include <QObject>

namespace quelvar {

const MessageRoute* findRoute(int message, const QObject* sender, const QObject* receiver)
{
    for (const MessageRoute& route : kMessageRoutes) {
        if (route.message == message && sender->inherits(route.sender) && receiver->inherits(route.receiver))
            return &route;
    }
    return nullptr;
}

bool connectMessage(int message, QObject* sender, QObject* receiver)
{
    if (!sender || !receiver)
        return false;
    const MessageRoute* route = findRoute(message, sender, receiver);
    if (!route)
        return false;
    const QMetaObject* from = sender->metaObject();
    const QMetaObject* to = receiver->metaObject();
    // Signatures are normalised so spacing in the route strings does not defeat the lookup. If
    // either one is missing, nothing is connected.
    const int signalIndex = from->indexOfSignal(QMetaObject::normalizedSignature(route->signal).constData());
    const int methodIndex = to->indexOfMethod(QMetaObject::normalizedSignature(route->method).constData());
    if (signalIndex < 0 || methodIndex < 0)
        return false;
    // A Sent route calls the method directly in the emitting thread; any other route is queued
    // through the receiver's event loop.
    const auto type = route->delivery == Delivery::Sent ? Qt::DirectConnection : Qt::QueuedConnection;
    // With UniqueConnection, a repeated call for the same pair adds no second connection and
    // returns false.
    return bool(QObject::connect(sender, from->method(signalIndex), receiver, to->method(methodIndex),
                                 Qt::ConnectionType(type | Qt::UniqueConnection)));
}

} // namespace quelvar
