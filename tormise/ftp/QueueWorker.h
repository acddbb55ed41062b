#pragma once

#include "tormise/ftp/TransferQueue.h"

#include "platform/WorkerThread.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// An event that stays signalled until it is reset.
class ManualResetEvent {
public:
    void set();
    void reset();
    void wait();

private:
    std::mutex m_mutex;
    std::condition_variable m_signalled;
    bool m_set = false;
};

// The queue's worker thread: it takes the run's jobs from the last to the first, hands each
// to the window and, when the window says a transfer started, waits until the job's finish or
// a stop request signals the finished event. GUI-free: the window answers through the host.
class QueueWorker {
public:
    struct Host {
        // On the worker: hands the job's fields over; true when a transfer started, whose
        // finish (or a stop) will signal the event. A job nothing started is never waited on.
        std::function<bool(const QStringList& fields)> dispatch;
        // On the worker: the log line of a job whose site is not known.
        std::function<void(const QString& logLine)> skipped;
        // On the worker, as its last act, once a new run can be started.
        std::function<void(QueueRunEnd end)> ended;
    };

    QueueWorker(TransferQueue& queue, QString siteTablePath);
    // Stops the run and joins the thread.
    ~QueueWorker();
    QueueWorker(const QueueWorker&) = delete;
    QueueWorker& operator=(const QueueWorker&) = delete;

    // Starts a run of those sources (in row order). The caller makes sure no run is going;
    // a thread whose run has ended is joined first. When no thread can be made, the run ends
    // at once: host.ended(kQueueRunStopped) on the caller's thread.
    void start(QStringList sources, Host host);
    // The job under way has finished: the worker goes on.
    void jobFinished() { m_finished.set(); }
    // Ends the run after the current job; a stop while no run is going does nothing.
    void stop();
    // Waits for the thread (after a stop or the run's end).
    void join();

private:
    TransferQueue& m_queue;
    const QString m_siteTablePath;
    ManualResetEvent m_finished;
    std::mutex m_runMutex;
    std::shared_ptr<QueueRun> m_run;
    platform::WorkerThread m_thread; // last: it ends before the rest goes
};
