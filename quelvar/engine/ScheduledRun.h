#pragma once

#include "quelvar/engine/RunThread.h"

#include "platform/ReportTarget.h"

#include <QString>

#include <memory>
#include <mutex>

class CMyObject;
class SiteCrawler;

// What a scheduled run tells, on its worker: its only report.
class ScheduledRunReport {
public:
    virtual ~ScheduledRunReport() = default;
    // 0 when the run was crawled and recorded, else the failing step's code.
    virtual void finished(int result) = 0;
};

// One scheduled crawl run on a thread of its own, with a crawler of its own that writes no
// log, so it can run beside an interactive run: the run folder and the template's copy, then
// the crawl, with Log.dat written before its first page. The run record is made on the
// owner's thread before the worker starts and handed back with takeRun() after finished().
// The crawler, and with it the run database, is closed before finished().
class ScheduledRun {
public:
    ScheduledRun() = default;
    // Stops a run still going and waits for it.
    ~ScheduledRun();
    ScheduledRun(const ScheduledRun&) = delete;
    ScheduledRun& operator=(const ScheduledRun&) = delete;

    // On the owner's thread, before a run and after it.
    void setReport(ScheduledRunReport* report) { m_report.set(report); }
    void clearReport(const ScheduledRunReport* report) { m_report.clear(report); }

    // On the owner's thread: takes the run record and starts the worker. False, and nothing
    // started, while the previous run is under way or when no thread could be made.
    [[nodiscard]] bool start(std::unique_ptr<CMyObject> run, const QString& templatePath);
    // From any thread: ends the crawl after the page being fetched (program exit). A request
    // made while the folder is prepared holds for the crawl.
    void stop();
    bool isRunning() const { return m_thread.isRunning(); }
    // Until the run's thread has ended.
    void wait();
    // After finished(): the run record, its RunResult set; null before.
    std::unique_ptr<CMyObject> takeRun();

private:
    int run(CMyObject& record, const QString& templatePath);

    std::mutex m_crawlerMutex; // the worker's crawler is not stopped while it is destroyed
    SiteCrawler* m_crawler = nullptr;
    platform::ReportTarget<ScheduledRunReport> m_report;
    RunThread m_thread; // last: it ends before the rest goes
};
