/*
 * Runs one job at a time on a std::thread. m_running is claimed atomically by start and released
 * on the job's thread before afterEnd runs; a process-wide counter lets tests make starts fail.
 */
#include "platform/WorkerThread.h"

#include <system_error>

namespace platform {
namespace {
std::atomic<int> g_refusals{0};

bool refusedForTest()
{
    int left = g_refusals.load();
    // A failed exchange reloads left, so the loop retries; a count of 2 becomes 1 and returns
    // true, a count of 0 returns false unchanged.
    while (left > 0 && !g_refusals.compare_exchange_weak(left, left - 1)) {
    }
    return left > 0;
}
} // namespace

WorkerThread::~WorkerThread()
{
    wait();
}

void WorkerThread::refuseNextStarts(int count)
{
    g_refusals.store(count);
}

bool WorkerThread::start(std::function<void()> job, std::function<void()> afterEnd)
{
    // A second start while the flag is set fails without touching m_thread.
    if (m_running.exchange(true))
        return false;
    // The previous thread may have cleared the flag while still running afterEnd, so it is joined
    // before m_thread is reassigned.
    wait();
    if (refusedForTest()) {
        m_running.store(false);
        return false;
    }
    try {
        m_thread = std::thread([this, job = std::move(job), afterEnd = std::move(afterEnd)] {
            m_id.store(std::this_thread::get_id());
            job();
            m_running.store(false);
            if (afterEnd)
                afterEnd();
        });
    } catch (const std::system_error&) {
        // std::thread throws system_error when the system gives no thread; the flag is released so
        // a later start can try again.
        m_running.store(false);
        return false;
    }
    return true;
}

void WorkerThread::wait()
{
    if (m_thread.joinable())
        m_thread.join();
    m_id.store(std::thread::id());
}

} // namespace platform
