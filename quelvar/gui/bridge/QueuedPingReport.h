#pragma once

#include "platform/WorkerBridge.h"

#include <QMetaObject>
#include <QString>

#include <array>

class PingRun;
class QObject;

namespace quelvar {

// The ping dialog's side of a ping run, called on the dialog's thread in the order the run
// reported.
class PingView {
public:
    virtual ~PingView() = default;
    virtual void clearLines() = 0;
    virtual void addLine(const QString& line) = 0;
    virtual void showExchangeError(const QString& error) = 0;
    virtual void pingFinished() = 0;
};

// Carries the run's signals, emitted on its worker, to the view through the owner's thread.
// Made before the run starts; destroyed after the run has ended (its late reports are
// dropped with the bridge).
class QueuedPingReport {
public:
    QueuedPingReport(QObject* owner, PingView& view, PingRun& run);
    ~QueuedPingReport();
    QueuedPingReport(const QueuedPingReport&) = delete;
    QueuedPingReport& operator=(const QueuedPingReport&) = delete;

private:
    platform::WorkerBridge m_bridge;
    std::array<QMetaObject::Connection, 4> m_connections;
};

} // namespace quelvar
