#include "quelvar/engine/RunThread.h"

#include "quelvar/engine/ProjectRecord.h"

#include <system_error>

RunThread::RunThread() = default;

RunThread::~RunThread()
{
    wait();
}

bool RunThread::start(std::unique_ptr<CMyObject> run, std::function<int(CMyObject&)> work,
                      std::function<void(int)> report)
{
    if (!run || m_running.exchange(true))
        return false;
    wait();
    m_stop.store(false);
    m_run = std::move(run);
    try {
        m_thread = std::thread([this, work = std::move(work), report = std::move(report)] {
            const int result = work(*m_run);
            m_running.store(false);
            report(result);
        });
    } catch (const std::system_error&) {
        m_running.store(false);
        return false;
    }
    return true;
}

void RunThread::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

std::unique_ptr<CMyObject> RunThread::takeRun()
{
    if (m_running.load())
        return nullptr;
    wait();
    return std::move(m_run);
}
