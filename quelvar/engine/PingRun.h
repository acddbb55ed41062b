#pragma once

#include "platform/ReportTarget.h"
#include "platform/WorkerThread.h"

#include <QString>

// What a ping run tells, on its worker, in the order the lines are made.
class PingRunReport {
public:
    virtual ~PingRunReport() = default;
    virtual void linesCleared() = 0; // before the first line of a run
    virtual void lineAdded(const QString& line) = 0;
    virtual void exchangeFailed(const QString& error) = 0; // a ping got no answer, in libcurl's words
    virtual void finished() = 0; // the run's last report
};

// One ping of the chosen engines (CPingInfo::PingAll) on a thread of its own. It reports to
// the registered PingRunReport on that thread: a window's adapter carries the reports to its
// thread through the bridge.
class PingRun {
public:
    PingRun() = default;
    // Waits for a run still going: a ping ends by its own time-outs.
    ~PingRun() = default;

    // On the owner's thread, before a run and after it.
    void setReport(PingRunReport* report) { m_report.set(report); }
    void clearReport(const PingRunReport* report) { m_report.clear(report); }

    // On the owner's thread: pings the engines of the mask with the sitemap address, both
    // copied here. False, and nothing started, while the previous run is under way or when
    // no thread could be made.
    [[nodiscard]] bool start(int mask, const QString& sitemapUrl);
    // True from start() until the run has sent its last line; finished() follows.
    bool isRunning() const { return m_worker.isRunning(); }
    // Until the run's thread has ended.
    void wait() { m_worker.wait(); }

private:
    platform::ReportTarget<PingRunReport> m_report;
    platform::WorkerThread m_worker; // last: it ends before the rest goes
};
