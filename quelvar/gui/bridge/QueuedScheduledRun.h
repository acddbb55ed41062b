#pragma once

#include "platform/WorkerBridge.h"

#include <QMetaObject>

class ScheduledRun;
class QObject;

namespace quelvar {

// The main window's side of a scheduled run, called on the window's thread.
class ScheduledRunView {
public:
    virtual ~ScheduledRunView() = default;
    virtual void scheduledRunFinished(int result) = 0;
};

// Carries the run's report, emitted on its worker, to the view through the owner's thread.
// Made before the first run starts; destroyed after the run has ended (a late report is
// dropped with the bridge).
class QueuedScheduledRun {
public:
    QueuedScheduledRun(QObject* owner, ScheduledRunView& view, ScheduledRun& run);
    ~QueuedScheduledRun();
    QueuedScheduledRun(const QueuedScheduledRun&) = delete;
    QueuedScheduledRun& operator=(const QueuedScheduledRun&) = delete;

private:
    platform::WorkerBridge m_bridge;
    QMetaObject::Connection m_connection;
};

} // namespace quelvar
