#pragma once

#include "platform/WorkerThread.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace tormise {

// The one thread of the FTP client that owns every FTP session: the window posts jobs, they
// run one at a time in the order posted, and they report through signals or the session's
// host. Nothing else ever touches a session, so two panes never talk to a server at once.
class FtpRunner {
public:
    using Job = std::function<void()>;

    FtpRunner();
    // Shuts down (running the jobs already posted) when shutdown() was not called.
    ~FtpRunner();
    FtpRunner(const FtpRunner&) = delete;
    FtpRunner& operator=(const FtpRunner&) = delete;

    // From any thread; a job posted after shutdown began, or when no thread could be made
    // (which is logged), is dropped.
    void post(Job job);
    // Runs the jobs already posted, then ends the thread and joins it. Call it from the GUI
    // thread only after every prompt a job may wait for has been cancelled.
    void shutdown();
    bool isRunnerThread() const { return m_thread.isCurrentThread(); }
    // Jobs posted and not yet finished (the running one included).
    int pendingJobs() const;

private:
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    int m_running = 0;
    bool m_stopping = false;
    platform::WorkerThread m_thread; // last: it ends before the rest goes
};

} // namespace tormise
