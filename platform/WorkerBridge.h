#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

// How a worker thread reaches a window
// ------------------------------------
// Only the window's (GUI) thread touches widgets and the window's state. A worker reaches a
// window only through a WorkerBridge, which the window's adapter for that worker owns:
//  - post(): a report that needs no answer (a log line, progress, a finished stage). It is
//    queued to the owner's thread and runs there in the order the worker posted it; the
//    worker goes on at once.
//  - ask(): a prompt the worker needs answered before it can go on (a file exists: replace?).
//    The worker blocks until the owner's thread has answered. Before the window's thread
//    waits for the worker (a join at shutdown), it calls cancel(): the waiting ask and every
//    later one return the prompt's cancel answer at once, so the worker can end. Never
//    use Qt::BlockingQueuedConnection or any other wait for the GUI thread instead: the GUI
//    thread may be the one waiting for the worker.
//  - What the worker asks often and the window only sets (a pane's colour, a flag, a pointer
//    to something the worker's own thread owns) is no prompt: keep it in a value the adapter
//    copied before the worker started, or in an atomic, and answer it on the worker.
//  - The bridge is made and destroyed on the owner's thread and outlives its worker (join
//    the worker, then destroy the bridge). Calls still queued when it goes are dropped, so a
//    stopped worker's late reports never reach the window or the next run.
namespace platform {

class WorkerBridge {
public:
    // Calls run on the owner's thread; the owner must outlive the bridge.
    explicit WorkerBridge(QObject* owner);
    ~WorkerBridge();
    WorkerBridge(const WorkerBridge&) = delete;
    WorkerBridge& operator=(const WorkerBridge&) = delete;

    // From any thread: queues the call for the owner's thread.
    void post(std::function<void()> call) const;

    // From the worker: runs question() on the owner's thread (after the calls posted before
    // it) and returns its answer, or cancelAnswer once cancel() was called. On the owner's
    // own thread the question runs at once.
    template <class Question>
    std::invoke_result_t<Question&> ask(Question question, std::invoke_result_t<Question&> cancelAnswer)
    {
        using Answer = std::invoke_result_t<Question&>;
        auto answer = std::make_shared<std::optional<Answer>>();
        const bool answered = askAndWait([answer, question = std::move(question)]() mutable {
            answer->emplace(question());
        });
        return answered ? std::move(**answer) : std::move(cancelAnswer);
    }

    // From any thread, for good: answers the waiting ask and every later one with its
    // cancel answer; a question not yet shown is never shown. Posts still go through.
    void cancel();
    bool cancelled() const;

private:
    struct Waits;

    // True when the question ran to its end before a cancel.
    [[nodiscard]] bool askAndWait(std::function<void()> question);

    std::shared_ptr<Waits> m_waits;
    std::unique_ptr<QObject> m_receiver; // lives on the owner's thread; queued calls target it
};

} // namespace platform
