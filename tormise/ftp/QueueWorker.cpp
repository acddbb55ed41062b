/*
 * Runs queue jobs on one worker thread. start publishes the run under m_runMutex. The thread then
 * hands each job to the host and blocks on the manual-reset event until jobFinished or stop sets
 * it. stop both asks the run to end and wakes that wait, and join waits for the thread.
 */
#include "tormise/ftp/QueueWorker.h"

void ManualResetEvent::set()
{
    {
        // The flag is set under the lock, so a waiter testing its predicate cannot miss it; the
        // notify comes after the lock is released.
        std::lock_guard lock(m_mutex);
        m_set = true;
    }
    m_signalled.notify_all();
}

void ManualResetEvent::reset()
{
    std::lock_guard lock(m_mutex);
    m_set = false;
}

void ManualResetEvent::wait()
{
    std::unique_lock lock(m_mutex);
    // The predicate absorbs spurious wakeups and returns at once if the event is already set.
    m_signalled.wait(lock, [this] { return m_set; });
}

QueueWorker::QueueWorker(TransferQueue& queue, QString siteTablePath)
    : m_queue(queue), m_siteTablePath(std::move(siteTablePath))
{
}

QueueWorker::~QueueWorker()
{
    // Stopping first wakes a worker blocked on the finished event; joining alone could wait on it
    // forever.
    stop();
    join();
}

void QueueWorker::start(QStringList sources, Host host)
{
    // A thread whose run has ended is joined before m_thread is started again.
    join();
    auto run = std::make_shared<QueueRun>(std::move(sources));
    {
        std::lock_guard lock(m_runMutex);
        m_run = run;
    }
    // The end is told once the thread is done, so a run started on it is never refused.
    const bool started = m_thread.startWithResult(
        [this, run, host] {
            QueueJobHost jobs;
            jobs.carryOut = [this, &host](const QStringList& fields) {
                // Reset before dispatch, so a set left over from the previous job or a stop cannot
                // let this job's wait pass early.
                m_finished.reset();
                if (host.dispatch(fields))
                    m_finished.wait();
            };
            jobs.skipped = host.skipped;
            const QueueRunEnd end = RunQueueJobs(m_queue, *run, m_siteTablePath, jobs);
            // The run is dropped before the thread returns, so a later stop finds none and only
            // sets the event.
            std::lock_guard lock(m_runMutex);
            m_run.reset();
            return end;
        },
        [ended = host.ended](QueueRunEnd end) { ended(end); });
    // When no thread could be started, the run is withdrawn and the stop is reported on this
    // thread.
    if (!started) {
        {
            std::lock_guard lock(m_runMutex);
            m_run.reset();
        }
        host.ended(kQueueRunStopped);
    }
}

void QueueWorker::stop()
{
    {
        std::lock_guard lock(m_runMutex);
        if (m_run)
            m_run->requestStop();
    }
    // The event is set even with no run, so a worker blocked on a job is always woken.
    m_finished.set();
}

void QueueWorker::join()
{
    m_thread.wait();
}
