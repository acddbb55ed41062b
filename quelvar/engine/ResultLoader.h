#pragma once

#include "quelvar/engine/CrawlCodes.h"
#include "quelvar/engine/RunDatabase.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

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

// Reads the checked pages of Deep1..Deep5 (depth 1 first, each in address order) and the dead
// links of a crawled run on a thread of its own, through the crawler's open connection. Rows
// go out in batches by signals emitted on that thread, in order; finished() is the last
// report: -1 after a complete load, crawlcode::kQueryNotOpened or kDatabaseError.
class ResultLoader : public QObject {
    Q_OBJECT
public:
    static constexpr int kBatchRows = 2000;

    explicit ResultLoader(QObject* parent = nullptr);
    ~ResultLoader() override;

    // The crawl has ended; nothing else uses the crawler until finished(). False while a
    // load is under way or when no thread could be made.
    [[nodiscard]] bool start(SiteCrawler& crawler, const QString& startUrl, const QString& lastTime);
    bool isRunning() const { return m_running.load(); }
    void wait();

signals:
    void pagesLoaded(const QList<ResultPageRow>& rows);
    void deadLinksLoaded(const QList<RunDeadLinkRow>& rows);
    void finished(int result);

private:
    int load(RunDatabase& database, const ResultRules& rules);

    std::thread m_thread;
    std::atomic<bool> m_running{false};
};
