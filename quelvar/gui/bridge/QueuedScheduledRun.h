#pragma once

#include "quelvar/engine/ScheduledRun.h"

#include "platform/WorkerBridge.h"

class QObject;

namespace quelvar {

// The main window's side of a scheduled run, called on the window's thread.
class ScheduledRunView {
public:
    virtual ~ScheduledRunView() = default;
    virtual void scheduledRunFinished(int result) = 0;
};

// Carries the run's report, made on its worker, to the view through the owner's thread.
// Made before the first run starts; destroyed after the run has ended (a late report is
// dropped with the bridge).
class QueuedScheduledRun final : public ScheduledRunReport {
public:
    QueuedScheduledRun(QObject* owner, ScheduledRunView& view, ScheduledRun& run);
    ~QueuedScheduledRun() override;
    QueuedScheduledRun(const QueuedScheduledRun&) = delete;
    QueuedScheduledRun& operator=(const QueuedScheduledRun&) = delete;

private:
    void finished(int result) override;

    platform::WorkerBridge m_bridge;
    ScheduledRunView* m_view;
    ScheduledRun& m_run;
};

} // namespace quelvar
