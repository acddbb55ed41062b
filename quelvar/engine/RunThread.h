#pragma once

#include "platform/WorkerThread.h"

#include <atomic>
#include <functional>
#include <memory>

class CMyObject;

// The thread of one crawl run and the run record it works on, for the interactive and the
// scheduled run alike. Started on the owner's thread with the record; the record comes back
// with takeRun() once the thread is done.
class RunThread {
public:
    RunThread() = default;
    // Joins a thread still going (ask it to stop first).
    ~RunThread();
    RunThread(const RunThread&) = delete;
    RunThread& operator=(const RunThread&) = delete;

    // Runs work(record) on a new thread, then report(its result) as the thread's last act,
    // once isRunning() is false, so that an owner who starts again on the report is never
    // refused. False, and nothing started, while the previous run is under way or when no
    // thread could be made. A stop asked of the previous run is forgotten.
    [[nodiscard]] bool start(std::unique_ptr<CMyObject> run, std::function<int(CMyObject&)> work,
                             std::function<void(int)> report);
    // From any thread: the run's work reads it through stopFlag().
    void askStop() { m_stop.store(true); }
    const std::atomic<bool>* stopFlag() const { return &m_stop; }
    bool isRunning() const { return m_worker.isRunning(); }
    // Until the thread has ended.
    void wait() { m_worker.wait(); }
    // After the report: the run record; null before, and after it was taken.
    std::unique_ptr<CMyObject> takeRun();

private:
    std::unique_ptr<CMyObject> m_run;
    std::atomic<bool> m_stop{false};
    platform::WorkerThread m_worker; // last: it ends before the rest goes
};
