#pragma once

#include "quelvar/engine/RunThread.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class CMyObject;
class CrawlerLog;
class SiteCrawler;

// One interactive crawl run on a thread of its own: the run folder and the template's copy,
// then the crawl, with Log.dat written before its first page. It reports by signals emitted
// on that thread, in order; a window carries them to its thread through the bridge. The run
// record is made on the owner's thread before the worker starts and handed back with
// takeRun() after finished().
class InteractiveRun : public QObject {
    Q_OBJECT
public:
    explicit InteractiveRun(QObject* parent = nullptr);
    // Stops a run still going and waits for it.
    ~InteractiveRun() override;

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

signals:
    void prepareFailed(int code); // runcode::kFolderFailed or kCopyFailed; finished() follows
    void crawlStarted(); // the folder and the database are ready, the crawl begins
    void finished(int result); // 0 when the run was crawled and recorded; the last report

private:
    int run(CMyObject& record, const QString& templatePath, SiteCrawler& crawler, CrawlerLog* log);

    std::atomic<SiteCrawler*> m_crawler{nullptr};
    RunThread m_thread;
};
