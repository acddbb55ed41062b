#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace platform {

// One job at a time on a thread of its own. isRunning() turns false as the job's last act,
// so a report the job sends before it returns is the last thing it does; the thread itself is
// joined by wait(), by the next start() or on destruction.
class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // False, and nothing started, while a job is under way or when no thread could be made.
    [[nodiscard]] bool start(std::function<void()> job);
    bool isRunning() const { return m_running.load(); }
    void wait();

private:
    std::thread m_thread;
    std::atomic<bool> m_running{false};
};

} // namespace platform
