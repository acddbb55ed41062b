#include "quelvar/engine/InteractiveRun.h"

#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/RunProcedure.h"
#include "quelvar/engine/SiteCrawler.h"

#include <system_error>

InteractiveRun::InteractiveRun(QObject* parent)
    : QObject(parent)
{
}

InteractiveRun::~InteractiveRun()
{
    stop();
    wait();
}

bool InteractiveRun::start(std::unique_ptr<CMyObject> run, const QString& templatePath, SiteCrawler& crawler,
                           CrawlerLog* log)
{
    if (!run || m_running.exchange(true))
        return false;
    wait();
    // A Stop of the previous run must not end this one.
    m_stop.store(false);
    m_run = std::move(run);
    try {
        m_thread = std::thread([this, templatePath, &crawler, log] { this->run(templatePath, crawler, log); });
    } catch (const std::system_error&) {
        m_running.store(false);
        return false;
    }
    return true;
}

void InteractiveRun::run(const QString& templatePath, SiteCrawler& crawler, CrawlerLog* log)
{
    int result = PrepareRunFolder(*m_run, templatePath);
    if (result != 0) {
        emit prepareFailed(result);
    } else {
        emit crawlStarted();
        crawler.SetLogList(log);
        m_crawler.store(&crawler);
        result = CrawlRun(crawler, *m_run, &m_stop);
        m_crawler.store(nullptr);
        crawler.SetLogList(nullptr);
        if (result == 0)
            result = RecordRun(*m_run);
    }
    // Cleared before the last report, so that an owner who starts again on finished() is
    // never refused.
    m_running.store(false);
    emit finished(result);
}

void InteractiveRun::stop()
{
    m_stop.store(true);
    if (SiteCrawler* crawler = m_crawler.load())
        (void)crawler->SetStopEvent(); // always 0
}

void InteractiveRun::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

std::unique_ptr<CMyObject> InteractiveRun::takeRun()
{
    if (m_running.load())
        return nullptr;
    wait();
    return std::move(m_run);
}
