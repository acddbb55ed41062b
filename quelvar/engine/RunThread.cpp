/*
 * Holds one run record and lends it to a worker, giving it back only after the worker has ended.
 */
#include "quelvar/engine/RunThread.h"

#include "quelvar/engine/ProjectRecord.h"

RunThread::~RunThread() = default;

bool RunThread::start(std::unique_ptr<CMyObject> run, std::function<int(CMyObject&)> work,
                      std::function<void(int)> report)
{
    if (!run || m_worker.isRunning())
        return false;
    // isRunning() is already false once the last report is sent, but that thread may still be
    // ending; it is joined here before m_run is replaced.
    wait(); // the last run's thread is ending
    m_stop.store(false);
    m_run = std::move(run);
    return m_worker.startWithResult([this, work = std::move(work)] { return work(*m_run); }, std::move(report));
}

std::unique_ptr<CMyObject> RunThread::takeRun()
{
    if (m_worker.isRunning())
        return nullptr;
    wait();
    return std::move(m_run);
}
