/*
 * Runs one crawl on the RunThread: start() hands the record and a closure calling run() to the
 * thread, which reports finished() with run()'s result once it returns; stop() may come from any
 * thread while run() prepares, crawls and records.
 */
#include "quelvar/engine/InteractiveRun.h"

#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/RunProcedure.h"
#include "quelvar/engine/SiteCrawler.h"

InteractiveRun::~InteractiveRun()
{
    // Stop comes before the wait, so a crawl still going ends after its current page instead of
    // running to its end.
    stop();
    wait();
}

bool InteractiveRun::start(std::unique_ptr<CMyObject> run, const QString& templatePath, SiteCrawler& crawler,
                           CrawlerLog* log)
{
    return m_thread.start(
        std::move(run), [this, templatePath, &crawler, log](CMyObject& record) { return this->run(record, templatePath, crawler, log); },
        [this](int result) { m_report([&](InteractiveRunReport& r) { r.finished(result); }); });
}

int InteractiveRun::run(CMyObject& record, const QString& templatePath, SiteCrawler& crawler, CrawlerLog* log)
{
    const int prepared = PrepareRunFolder(record, templatePath);
    if (prepared != 0) {
        m_report([&](InteractiveRunReport& r) { r.prepareFailed(prepared); });
        return prepared;
    }
    m_report([](InteractiveRunReport& r) { r.crawlStarted(); });
    crawler.SetLogList(log);
    // The crawler is published only while CrawlRun runs, so stop() can reach it; before this, the
    // stop flag passed to CrawlRun carries the request.
    m_crawler.store(&crawler);
    int result = CrawlRun(crawler, record, m_thread.stopFlag());
    m_crawler.store(nullptr);
    crawler.SetLogList(nullptr);
    // The run is recorded only when the crawl returned 0.
    if (result == 0)
        result = RecordRun(record);
    return result;
}

void InteractiveRun::stop()
{
    m_thread.askStop();
    if (SiteCrawler* crawler = m_crawler.load())
        (void)crawler->SetStopEvent(); // always 0
}

void InteractiveRun::wait()
{
    m_thread.wait();
}

std::unique_ptr<CMyObject> InteractiveRun::takeRun()
{
    return m_thread.takeRun();
}
