#pragma once

#include "quelvar/engine/CrawlCodes.h"
#include "quelvar/engine/ResultLoader.h"
#include "quelvar/engine/RunDatabase.h"

#include "platform/WorkerThread.h"

#include <QList>
#include <QObject>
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

// Loads a stored run on a thread of its own. The rows go out in batches by signals emitted on
// that thread, in order (pages to add, deleted pages, dead links); finished() is the last
// report: -1 after a complete load, else the failure of ReadStoredRun after the rows it read.
// stop() ends a load early: what is left is not sent and finished() says kStopped.
class StoredRunLoader : public QObject {
    Q_OBJECT
public:
    static constexpr int kBatchRows = 2000;
    static constexpr int kLoaded = -1;
    static constexpr int kStopped = -2;

    explicit StoredRunLoader(QObject* parent = nullptr);
    ~StoredRunLoader() override;

    // False while a load is under way or when no thread could be made.
    [[nodiscard]] bool start(const QString& runDbPath, const ResultRules& rules);
    bool isRunning() const { return m_worker.isRunning(); }
    void stop() { m_stop.store(true); }
    void wait() { m_worker.wait(); }

signals:
    void addedLoaded(const QList<ResultPageRow>& rows);
    void deletedLoaded(const QList<ResultPageRow>& rows);
    void deadLinksLoaded(const QList<RunDeadLinkRow>& rows);
    void finished(int result);

private:
    int load(const QString& runDbPath, const ResultRules& rules);

    std::atomic<bool> m_stop{false};
    platform::WorkerThread m_worker; // last: it ends before the rest goes
};
