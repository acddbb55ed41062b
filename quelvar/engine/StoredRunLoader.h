#pragma once

#include "quelvar/engine/CrawlCodes.h"
#include "quelvar/engine/ResultLoader.h"
#include "quelvar/engine/RunDatabase.h"

#include "platform/ReportTarget.h"
#include "platform/WorkerThread.h"

#include <QList>
#include <QString>

#include <atomic>

// The rows of a stored run: SitemapInfo in INFO_Index order, split on INFO_Del into the pages
// to add and the deleted pages, and the dead links; every value trimmed, so what a
// regeneration writes back is what was stored, not one more blank each time.
struct StoredRunRows {
    QList<ResultPageRow> added;
    QList<ResultPageRow> deleted;
    QList<RunDeadLinkRow> deadLinks;
};

// Reads a stored run on the calling thread through a connection of its own: kOk, kOpenFailed
// when the file is missing or cannot be opened (no empty database is made), kDatabaseError when
// it is no run database or fails while being read, kQueryNotOpened when a table is missing.
// The rows read before a failure are kept. A run whose crawl was never saved (cut by a kill,
// or left before Prev or Generate) has its crawled pages read as the results page reads them,
// with the run's rules (RunResultRules), all as pages to add.
crawlcode::Code ReadStoredRun(const QString& runDbPath, const ResultRules& rules, StoredRunRows* rows);

// What a stored-run load tells, on its worker, in order: rows in batches (pages to add,
// deleted pages, dead links), then finished(): -1 after a complete load, kStopped after a
// stop, else the failure of ReadStoredRun after the rows it read.
class StoredRunReport {
public:
    virtual ~StoredRunReport() = default;
    virtual void addedLoaded(const QList<ResultPageRow>& rows) = 0;
    virtual void deletedLoaded(const QList<ResultPageRow>& rows) = 0;
    virtual void deadLinksLoaded(const QList<RunDeadLinkRow>& rows) = 0;
    virtual void finished(int result) = 0;
};

// Loads a stored run on a thread of its own and reports to the registered StoredRunReport on
// that thread. stop() ends a load early: what is left is not sent.
class StoredRunLoader {
public:
    static constexpr int kBatchRows = 2000;
    static constexpr int kLoaded = -1;
    static constexpr int kStopped = -2;

    StoredRunLoader() = default;
    ~StoredRunLoader();
    StoredRunLoader(const StoredRunLoader&) = delete;
    StoredRunLoader& operator=(const StoredRunLoader&) = delete;

    // On the owner's thread, before a load and after it.
    void setReport(StoredRunReport* report) { m_report.set(report); }
    void clearReport(const StoredRunReport* report) { m_report.clear(report); }

    // False while a load is under way or when no thread could be made.
    [[nodiscard]] bool start(const QString& runDbPath, const ResultRules& rules);
    bool isRunning() const { return m_worker.isRunning(); }
    void stop() { m_stop.store(true); }
    void wait() { m_worker.wait(); }

private:
    int load(const QString& runDbPath, const ResultRules& rules);

    std::atomic<bool> m_stop{false};
    platform::ReportTarget<StoredRunReport> m_report;
    platform::WorkerThread m_worker; // last: it ends before the rest goes
};
