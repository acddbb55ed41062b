/*
 * Carries calls from a worker to the owner's thread through a receiver object living on that
 * thread, and lets a worker block for an answer until the question has run or cancel() releases
 * it. The Waits block is held by shared pointer in every queued question, so its mutex and flag
 * stay valid however long a queued call outlives the wait.
 */
#include "platform/WorkerBridge.h"

#include <QThread>

#include <condition_variable>
#include <mutex>

namespace platform {

// Shared with the queued questions, which may outlive a worker that stopped waiting.
struct WorkerBridge::Waits {
    std::mutex mutex;
    std::condition_variable changed;
    bool cancelled = false;
};

WorkerBridge::WorkerBridge(QObject* owner)
    : m_waits(std::make_shared<Waits>()), m_receiver(std::make_unique<QObject>())
{
    // Queued invocations run on the thread their target object lives on, which is now the owner's.
    m_receiver->moveToThread(owner->thread());
}

// Deleting the receiver drops the calls still queued for it.
WorkerBridge::~WorkerBridge()
{
    // Wakes any ask still waiting, before the receiver and its queued calls go.
    cancel();
}

void WorkerBridge::post(std::function<void()> call) const
{
    QMetaObject::invokeMethod(m_receiver.get(), std::move(call), Qt::QueuedConnection);
}

void WorkerBridge::cancel()
{
    {
        std::lock_guard lock(m_waits->mutex);
        m_waits->cancelled = true;
    }
    m_waits->changed.notify_all();
}

bool WorkerBridge::cancelled() const
{
    std::lock_guard lock(m_waits->mutex);
    return m_waits->cancelled;
}

bool WorkerBridge::askAndWait(std::function<void()> question)
{
    if (cancelled())
        return false;
    // Posting here and waiting would never end, since the queue only runs when this thread gets
    // back to its event loop.
    if (QThread::currentThread() == m_receiver->thread()) {
        question();
        return true;
    }
    const std::shared_ptr<Waits> waits = m_waits;
    auto answered = std::make_shared<bool>(false); // guarded by waits->mutex
    post([waits, answered, question = std::move(question)] {
        {
            std::lock_guard lock(waits->mutex);
            // A question reached after a cancel is skipped: its worker has already returned the
            // cancel answer.
            if (waits->cancelled)
                return;
        }
        question();
        {
            std::lock_guard lock(waits->mutex);
            *answered = true;
        }
        waits->changed.notify_all();
    });
    std::unique_lock lock(waits->mutex);
    // A cancel that arrives while the question runs wakes the worker with false; the answer
    // written later is never read.
    waits->changed.wait(lock, [&] { return *answered || waits->cancelled; });
    return *answered;
}

} // namespace platform
