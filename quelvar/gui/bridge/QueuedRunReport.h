#pragma once

#include "quelvar/engine/InteractiveRun.h"

#include "platform/WorkerBridge.h"

class QObject;

namespace quelvar {

// The crawl-run page's side of an interactive run, called on the page's thread in the order
// the run reported.
class RunView {
public:
    virtual ~RunView() = default;
    virtual void prepareFailed(int code) = 0;
    virtual void crawlStarted() = 0;
    virtual void runFinished(int result) = 0;
};

// Carries the run's reports, made on its worker, to the view through the owner's thread.
class QueuedRunReport final : public InteractiveRunReport {
public:
    QueuedRunReport(QObject* owner, RunView& view, InteractiveRun& run);
    ~QueuedRunReport() override;
    QueuedRunReport(const QueuedRunReport&) = delete;
    QueuedRunReport& operator=(const QueuedRunReport&) = delete;

private:
    void prepareFailed(int code) override;
    void crawlStarted() override;
    void finished(int result) override;

    platform::WorkerBridge m_bridge;
    RunView* m_view;
    InteractiveRun& m_run;
};

} // namespace quelvar
