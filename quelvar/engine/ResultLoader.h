#pragma once

#include "quelvar/engine/CrawlCodes.h"
#include "quelvar/engine/RunDatabase.h"

#include "platform/ReportTarget.h"
#include "platform/WorkerThread.h"

#include <QList>
#include <QString>

#include <functional>

class CMyObject;
class SiteCrawler;

// A row of the results page's list of pages to add.
struct ResultPageRow {
    QString url;
    QString priority;
    QString lastModified;
    QString changeFrequency;
    QString title;
};

// What a row takes from the run and the crawl that made it.
struct ResultRules {
    QString startUrl; // gets "1.0" at any depth
    QString lastTime; // "None" leaves an empty time empty
    QString priorities[5]; // each depth's, by FormatPriority, made once for all its rows
    QString changeFrequency;
};

// "%.1f" as the program always showed it: 0.85 is "0.9", never "0,9".
QString FormatPriority(double priority);

// The row of a checked page of the depth: values trimmed; the depth's priority; a fresh time
// (nowText, asked per row) where none was stored, unless the run says "None".
ResultPageRow MakeResultRow(RunPageRow page, int depth, const ResultRules& rules,
                            const std::function<QString()>& nowText);

// The rules of the crawl the crawler is configured for.
ResultRules CrawlResultRules(const SiteCrawler& crawler, const QString& startUrl, const QString& lastTime);
// The rules a crawl of the run applies, from its own settings: a run whose crawl was never
// saved is read back with them.
ResultRules RunResultRules(const CMyObject& run);

// The rows of the checked pages of Deep1..Deep5 (depth 1 first, each in address order),
// handed to `rows` in batches of at most batchRows: kOk, or the first read's failure.
crawlcode::Code ReadCrawledPages(RunDatabase& database, const ResultRules& rules, qsizetype batchRows,
                                 const std::function<void(QList<ResultPageRow>&&)>& rows);
// DeadLink's rows, trimmed: kOk, kQueryNotOpened or kDatabaseError.
crawlcode::Code ReadTrimmedDeadLinks(RunDatabase& database, QList<RunDeadLinkRow>* rows);

// What a result load tells, on its worker, in order: rows in batches, then finished(): -1
// after a complete load, crawlcode::kQueryNotOpened or kDatabaseError.
class ResultLoaderReport {
public:
    virtual ~ResultLoaderReport() = default;
    virtual void pagesLoaded(const QList<ResultPageRow>& rows) = 0;
    virtual void deadLinksLoaded(const QList<RunDeadLinkRow>& rows) = 0;
    virtual void finished(int result) = 0;
};

// Reads the checked pages of Deep1..Deep5 (depth 1 first, each in address order) and the dead
// links of a crawled run on a thread of its own, through the crawler's open connection, and
// reports them to the registered ResultLoaderReport on that thread.
class ResultLoader {
public:
    static constexpr int kBatchRows = 2000;

    // On the owner's thread, before a load and after it.
    void setReport(ResultLoaderReport* report) { m_report.set(report); }
    void clearReport(const ResultLoaderReport* report) { m_report.clear(report); }

    // The crawl has ended; nothing else uses the crawler until finished(). False while a
    // load is under way or when no thread could be made.
    [[nodiscard]] bool start(SiteCrawler& crawler, const QString& startUrl, const QString& lastTime);
    bool isRunning() const { return m_worker.isRunning(); }
    void wait() { m_worker.wait(); }

private:
    int load(RunDatabase& database, const ResultRules& rules);

    platform::ReportTarget<ResultLoaderReport> m_report;
    platform::WorkerThread m_worker; // last: it ends before the rest goes
};
