#pragma once

#include "quelvar/engine/RunThread.h"

#include <QObject>
#include <QString>

#include <memory>
#include <mutex>

class CMyObject;
class SiteCrawler;

// One scheduled crawl run on a thread of its own, with a crawler of its own that writes no
// log, so it can run beside an interactive run: the run folder and the template's copy, then
// the crawl, with Log.dat written before its first page. The run record is made on the
// owner's thread before the worker starts and handed back with takeRun() after finished().
// The crawler, and with it the run database, is closed before finished().
class ScheduledRun : public QObject {
    Q_OBJECT
public:
    explicit ScheduledRun(QObject* parent = nullptr);
    // Stops a run still going and waits for it.
    ~ScheduledRun() override;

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

signals:
    // 0 when the run was crawled and recorded, else the failing step's code; the only report,
    // emitted on the worker.
    void finished(int result);

private:
    int run(CMyObject& record, const QString& templatePath);

    std::mutex m_crawlerMutex; // the worker's crawler is not stopped while it is destroyed
    SiteCrawler* m_crawler = nullptr;
    RunThread m_thread;
};
