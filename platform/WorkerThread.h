#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>
#include <thread>

namespace platform {

// One job at a time on a thread of its own; every worker of the programs runs on one. The
// thread is joined by wait(), by the next start() or on destruction.
class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // On the owner's thread: runs job() on a new thread, then afterEnd() (the job's last
    // report, if any) once isRunning() has turned false, so that an owner who starts again on
    // that report is never refused. False, and nothing started, while a job is under way or
    // when no thread could be made.
    [[nodiscard]] bool start(std::function<void()> job, std::function<void()> afterEnd = {});
    // The same for a job with a result, which afterEnd(result) gets.
    template <class Job, class AfterEnd>
    [[nodiscard]] bool startWithResult(Job job, AfterEnd afterEnd)
    {
        auto result = std::make_shared<std::invoke_result_t<Job&>>();
        return start([result, job = std::move(job)]() mutable { *result = job(); },
                     [result, afterEnd = std::move(afterEnd)]() mutable { afterEnd(std::move(*result)); });
    }
    bool isRunning() const { return m_running.load(); }
    // True on the thread of the job under way.
    bool isCurrentThread() const { return m_id.load() == std::this_thread::get_id(); }
    void wait();

    // Test seam: the next count starts, on any WorkerThread, are refused as when the system
    // has no thread to give.
    static void refuseNextStarts(int count);

private:
    std::thread m_thread;
    std::atomic<std::thread::id> m_id{};
    std::atomic<bool> m_running{false};
};

} // namespace platform
