#pragma once

#include "platform/WorkerBridge.h"

#include <QMetaObject>

#include <array>

class InteractiveRun;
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

// Carries the run's signals, emitted on its worker, to the view through the owner's thread.
class QueuedRunReport {
public:
    QueuedRunReport(QObject* owner, RunView& view, InteractiveRun& run);
    ~QueuedRunReport();
    QueuedRunReport(const QueuedRunReport&) = delete;
    QueuedRunReport& operator=(const QueuedRunReport&) = delete;

private:
    platform::WorkerBridge m_bridge;
    std::array<QMetaObject::Connection, 3> m_connections;
};

} // namespace quelvar
