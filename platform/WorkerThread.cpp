#include "platform/WorkerThread.h"

#include <system_error>

namespace platform {

WorkerThread::~WorkerThread()
{
    wait();
}

bool WorkerThread::start(std::function<void()> job)
{
    if (m_running.exchange(true))
        return false;
    wait();
    try {
        m_thread = std::thread([this, job = std::move(job)] {
            job();
            m_running.store(false);
        });
    } catch (const std::system_error&) {
        m_running.store(false);
        return false;
    }
    return true;
}

void WorkerThread::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace platform
