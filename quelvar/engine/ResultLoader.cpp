/*
 * Turns the checked pages and dead links of a crawled run's database into the rows of the results
 * page. A run's rules (start address, time mode, one priority text per depth, change frequency)
 * are made once, and then each page row takes its values from them. Pages are read depth by depth
 * and handed on in batches, and the dead links follow. ResultLoader runs this read on a worker
 * thread through the crawler's open connection. It sends each batch, the dead links and the final
 * code to the registered report.
 */
#include "quelvar/engine/ResultLoader.h"

#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/SiteCrawler.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/Clock.h"

#include <QDateTime>

#include <cmath>

namespace {

// The LastTime setting that leaves a page without a stored time empty.
const QString kNoTime = QStringLiteral("None");

} // namespace

QString FormatPriority(double priority)
{
    // Rounded to tenths first: 0.25 gives 2.5, which rounds away from zero to 3, so "0.3".
    return QString::number(std::round(priority * 10.0) / 10.0, 'f', 1);
}

ResultPageRow MakeResultRow(RunPageRow page, int depth, const ResultRules& rules,
                            const std::function<QString()>& nowText)
{
    // Trimmed in place: the values are the page's own.
    ResultPageRow row;
    row.url = std::move(page.url).trimmed();
    row.title = std::move(page.title).trimmed();
    // depth must be 1 to 5: depth 3 takes priorities[2].
    row.priority = row.url == rules.startUrl ? QStringLiteral("1.0") : rules.priorities[depth - 1];
    row.lastModified = std::move(page.time).trimmed();
    // nowText is asked only here, so with "Auto" or "Current" only the rows that lack a time cost
    // a clock read.
    if (row.lastModified.isEmpty() && rules.lastTime != kNoTime)
        row.lastModified = nowText();
    row.changeFrequency = rules.changeFrequency;
    return row;
}

ResultRules CrawlResultRules(const SiteCrawler& crawler, const QString& startUrl, const QString& lastTime)
{
    ResultRules rules{startUrl, lastTime, {}, crawler.ChangeFrequency()};
    for (int depth = 1; depth <= 5; ++depth)
        rules.priorities[depth - 1] = FormatPriority(crawler.Priority(depth));
    return rules;
}

ResultRules RunResultRules(const CMyObject& run)
{
    // A crawler configured from the run yields the same frequency and priorities its crawl used.
    SiteCrawler crawler;
    crawler.Configure(run);
    return CrawlResultRules(crawler, run.URL, run.LastTime);
}

crawlcode::Code ReadCrawledPages(RunDatabase& database, const ResultRules& rules, qsizetype batchRows,
                                 const std::function<void(QList<ResultPageRow>&&)>& rows)
{
    // The time is taken per row; its text changes once a second, so it is made once a second.
    // Taken in UTC, which the text is written in, so no row asks for the local time.
    SecondsText w3c(FormatW3cTime);
    const auto now = [&w3c] { return w3c.of(platform::wallNowUtc()); };
    for (int depth = 1; depth <= RunDatabase::kDepthTables; ++depth) {
        QList<RunPageRow> pages;
        if (const crawlcode::Code read = database.readCheckedPages(depth, &pages); read != crawlcode::kOk)
            return read;
        QList<ResultPageRow> batch;
        // With 5000 pages and batchRows 2000, this reserves 2000 and sends batches of 2000, 2000
        // and 1000.
        batch.reserve(qMin<qsizetype>(pages.size(), batchRows));
        for (RunPageRow& page : pages) {
            batch.append(MakeResultRow(std::move(page), depth, rules, now));
            if (batch.size() == batchRows) {
                rows(std::move(batch));
                // A fresh list makes the next batch start empty whatever the move left behind.
                batch = QList<ResultPageRow>();
            }
        }
        // The remainder is sent before the next depth, so a batch never mixes depths.
        if (!batch.isEmpty())
            rows(std::move(batch));
    }
    return crawlcode::kOk;
}

crawlcode::Code ReadTrimmedDeadLinks(RunDatabase& database, QList<RunDeadLinkRow>* rows)
{
    const crawlcode::Code read = database.readDeadLinks(rows);
    // Rows already read are trimmed whatever the read returned.
    for (RunDeadLinkRow& row : *rows) {
        row.url = row.url.trimmed();
        row.reason = row.reason.trimmed();
    }
    return read;
}

bool ResultLoader::start(SiteCrawler& crawler, const QString& startUrl, const QString& lastTime)
{
    if (m_worker.isRunning())
        return false;
    const ResultRules rules = CrawlResultRules(crawler, startUrl, lastTime);
    // The rules are copied but the crawler is taken by reference, so it must outlive the load;
    // finished gets load's return value.
    return m_worker.startWithResult([this, &crawler, rules] { return load(crawler.Database(), rules); },
                                    [this](int result) { m_report([&](ResultLoaderReport& r) { r.finished(result); }); });
}

int ResultLoader::load(RunDatabase& database, const ResultRules& rules)
{
    // On a failed page read, the dead links are not read and the code goes straight to finished.
    if (const crawlcode::Code read = ReadCrawledPages(database, rules, kBatchRows,
                                                      [this](QList<ResultPageRow>&& batch) { m_report([&](ResultLoaderReport& r) { r.pagesLoaded(batch); }); });
        read != crawlcode::kOk)
        return read;
    QList<RunDeadLinkRow> dead;
    if (const crawlcode::Code read = ReadTrimmedDeadLinks(database, &dead); read != crawlcode::kOk)
        return read;
    if (!dead.isEmpty())
        m_report([&](ResultLoaderReport& r) { r.deadLinksLoaded(dead); });
    // -1 cannot be mistaken for a crawl code, so the report can tell a complete load apart.
    return -1;
}
