/*
 * One worker thread runs the posted jobs in order. post queues a job under the mutex and wakes the
 * thread, and run executes each job outside the lock while marking it as running. shutdown sets
 * the stop flag and joins once the queue is empty.
 */
#include "tormise/ftp/FtpRunner.h"

#include <QtGlobal>

namespace tormise {

FtpRunner::FtpRunner()
{
    if (!m_thread.start([this] { run(); })) {
        qWarning("No thread for the FTP sessions: every FTP job is dropped");
        // With the flag set, post drops the jobs that no thread would run.
        m_stopping = true;
    }
}

FtpRunner::~FtpRunner()
{
    shutdown();
}

void FtpRunner::post(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void FtpRunner::shutdown()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.wait();
}

int FtpRunner::pendingJobs() const
{
    std::lock_guard lock(m_mutex);
    return int(m_jobs.size()) + m_running;
}

void FtpRunner::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return; // stopping, and everything posted before has run
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_running = 1;
        }
        job();
        std::lock_guard lock(m_mutex);
        m_running = 0;
    }
}

} // namespace tormise
