/*
 * Reads a stored run database into pages to add, deleted pages and dead links, and streams them to
 * a report from a worker thread. ReadStoredRun picks the source: an unsaved crawl's pages, or the
 * SitemapInfo rows split on their deleted flag. The worker's load calls it, then sends the three
 * lists in that order, checking m_stop before each batch. start clears the flag and launches the
 * worker, whose result reaches finished().
 */
#include "quelvar/engine/StoredRunLoader.h"

namespace {

// Trims each field so that rows written back later match what was stored.
ResultPageRow pageRow(const SitemapInfoRow& info)
{
    return {info.url.trimmed(), info.weight.trimmed(), info.lastTime.trimmed(), info.freq.trimmed(),
            info.title.trimmed()};
}

// Sends the rows in batches; false when a stop came first.
template <class Row, class Emit>
bool sendInBatches(const QList<Row>& rows, const std::atomic<bool>& stop, Emit emitBatch)
{
    // Batches of kBatchRows: 4500 rows go out as mid(0,2000), mid(2000,2000) and mid(4000,2000),
    // the last holding 500.
    for (qsizetype at = 0; at < rows.size(); at += StoredRunLoader::kBatchRows) {
        if (stop.load())
            return false;
        emitBatch(rows.mid(at, StoredRunLoader::kBatchRows));
    }
    // A stop that arrives after the last batch still reports the load as stopped.
    return !stop.load();
}

} // namespace

crawlcode::Code ReadStoredRun(const QString& runDbPath, const ResultRules& rules, StoredRunRows* rows)
{
    RunDatabase database;
    if (const crawlcode::Code opened = database.open(runDbPath); opened != crawlcode::kOk)
        return opened;
    if (database.holdsUnsavedCrawl()) {
        const crawlcode::Code readPages = ReadCrawledPages(database, rules, StoredRunLoader::kBatchRows,
                                                           [rows](QList<ResultPageRow>&& batch) { rows->added += batch; });
        if (readPages != crawlcode::kOk)
            return readPages;
    } else {
        QList<SitemapInfoRow> info;
        const crawlcode::Code readInfo = database.readSitemapInfo(&info);
        for (const SitemapInfoRow& row : std::as_const(info))
            (row.deleted ? rows->deleted : rows->added).append(pageRow(row));
        if (readInfo != crawlcode::kOk)
            return readInfo;
    }
    return ReadTrimmedDeadLinks(database, &rows->deadLinks);
}

StoredRunLoader::~StoredRunLoader()
{
    stop();
    wait();
}

bool StoredRunLoader::start(const QString& runDbPath, const ResultRules& rules)
{
    if (m_worker.isRunning())
        return false;
    wait(); // the last load's thread is ending
    m_stop.store(false);
    return m_worker.startWithResult([this, runDbPath, rules] { return load(runDbPath, rules); },
                                    [this](int result) { m_report([&](StoredRunReport& r) { r.finished(result); }); });
}

int StoredRunLoader::load(const QString& runDbPath, const ResultRules& rules)
{
    StoredRunRows rows;
    const crawlcode::Code read = ReadStoredRun(runDbPath, rules, &rows);
    // The && chain stops at the first list cut short by a stop, so later lists are not sent.
    const bool sent = sendInBatches(rows.added, m_stop, [this](const auto& batch) { m_report([&](StoredRunReport& r) { r.addedLoaded(batch); }); })
                      && sendInBatches(rows.deleted, m_stop, [this](const auto& batch) { m_report([&](StoredRunReport& r) { r.deletedLoaded(batch); }); })
                      && sendInBatches(rows.deadLinks, m_stop,
                                       [this](const auto& batch) { m_report([&](StoredRunReport& r) { r.deadLinksLoaded(batch); }); });
    if (!sent)
        return kStopped;
    // A read failure is returned only after every row read before it has been sent.
    return read == crawlcode::kOk ? kLoaded : read;
}
