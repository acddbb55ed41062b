/*
 * Runs ExecuteRun for a scheduled project on a RunThread. The worker's own crawler is published
 * under a mutex, so stop() from any thread can reach it while it exists.
 */
#include "quelvar/engine/ScheduledRun.h"

#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/RunProcedure.h"
#include "quelvar/engine/SiteCrawler.h"

ScheduledRun::~ScheduledRun()
{
    // stop() comes first, so a crawl in progress ends after its current page and the join that
    // follows can return.
    stop();
    wait();
}

bool ScheduledRun::start(std::unique_ptr<CMyObject> run, const QString& templatePath)
{
    return m_thread.start(
        std::move(run), [this, templatePath](CMyObject& record) { return this->run(record, templatePath); },
        [this](int result) { m_report([&](ScheduledRunReport& r) { r.finished(result); }); });
}

int ScheduledRun::run(CMyObject& record, const QString& templatePath)
{
    SiteCrawler crawler; // this run's own, never the interactive one
    {
        const std::lock_guard lock(m_crawlerMutex);
        m_crawler = &crawler;
    }
    const int result = ExecuteRun(crawler, record, templatePath, m_thread.stopFlag());
    const std::lock_guard lock(m_crawlerMutex);
    // Cleared before the local crawler is destroyed at return, so stop() never signals a crawler
    // that is gone.
    m_crawler = nullptr;
    return result;
}

void ScheduledRun::stop()
{
    m_thread.askStop();
    const std::lock_guard lock(m_crawlerMutex);
    if (m_crawler)
        (void)m_crawler->SetStopEvent(); // always 0
}

void ScheduledRun::wait()
{
    m_thread.wait();
}

std::unique_ptr<CMyObject> ScheduledRun::takeRun()
{
    return m_thread.takeRun();
}
