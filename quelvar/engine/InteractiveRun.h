#pragma once

#include "quelvar/engine/RunThread.h"

#include "platform/ReportTarget.h"

#include <QString>

#include <atomic>
#include <memory>

class CMyObject;
class CrawlerLog;
class SiteCrawler;

// What an interactive run tells, on its worker, in order.
class InteractiveRunReport {
public:
    virtual ~InteractiveRunReport() = default;
    virtual void prepareFailed(int code) = 0; // runcode::kFolderFailed or kCopyFailed; finished() follows
    virtual void crawlStarted() = 0; // the folder and the database are ready, the crawl begins
    virtual void finished(int result) = 0; // 0 when the run was crawled and recorded; the last report
};

// One interactive crawl run on a thread of its own: the run folder and the template's copy,
// then the crawl, with Log.dat written before its first page. It reports to the registered
// InteractiveRunReport on that thread; a window's adapter carries the reports to its thread
// through the bridge. The run record is made on the owner's thread before the worker starts
// and handed back with takeRun() after finished().
class InteractiveRun {
public:
    InteractiveRun() = default;
    // Stops a run still going and waits for it.
    ~InteractiveRun();
    InteractiveRun(const InteractiveRun&) = delete;
    InteractiveRun& operator=(const InteractiveRun&) = delete;

    // On the owner's thread, before a run and after it.
    void setReport(InteractiveRunReport* report) { m_report.set(report); }
    void clearReport(const InteractiveRunReport* report) { m_report.clear(report); }

    // On the owner's thread: takes the run record (made from the project there) and crawls
    // with the crawler, writing its log to log (may be null). False, and nothing started,
    // while the previous run is under way or when no thread could be made.
    [[nodiscard]] bool start(std::unique_ptr<CMyObject> run, const QString& templatePath, SiteCrawler& crawler,
                             CrawlerLog* log);
    // From any thread: ends the crawl after the page being fetched. A request made while the
    // run is still being prepared holds for its crawl.
    void stop();
    bool isRunning() const { return m_thread.isRunning(); }
    // Until the run's thread has ended.
    void wait();
    // After finished(): the run record, its RunResult set; null before.
    std::unique_ptr<CMyObject> takeRun();

private:
    int run(CMyObject& record, const QString& templatePath, SiteCrawler& crawler, CrawlerLog* log);

    std::atomic<SiteCrawler*> m_crawler{nullptr};
    platform::ReportTarget<InteractiveRunReport> m_report;
    RunThread m_thread; // last: it ends before the rest goes
};
