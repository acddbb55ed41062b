#pragma once

#include "platform/WorkerBridge.h"

#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <iterator>
#include <mutex>
#include <vector>

namespace skin {

// Items any thread adds, taken on the owner's thread in bursts: an item after a quiet spell at
// once, the rest of a burst at most once an interval, at most `batch` items a take so the
// owner's other events run in between. A list fed line by line lays out, scrolls and repaints
// once a take instead of once a line. Items from one thread keep their order. Items still
// queued when the queue goes are dropped with it.
template <class Item>
class BurstQueue {
public:
    using Take = std::function<void(std::vector<Item> items)>;

    // On the owner's thread, where take() runs.
    BurstQueue(QObject* owner, std::size_t batch, std::chrono::milliseconds interval, Take take)
        : m_batch(batch), m_interval(interval), m_take(std::move(take)), m_bridge(owner)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { takeBatch(); });
    }
    BurstQueue(const BurstQueue&) = delete;
    BurstQueue& operator=(const BurstQueue&) = delete;

    // From any thread.
    void add(Item item)
    {
        std::lock_guard lock(m_mutex);
        m_pending.push_back(std::move(item));
        // One take on its way collects every item that arrives until it runs.
        if (!m_posted) {
            m_posted = true;
            m_bridge.post([this] { scheduleTake(); });
        }
    }

    // On the owner's thread: every item added so far, taken now (before a report that must
    // come after them). A take already on its way finds the rest, if any.
    void takeAll()
    {
        std::deque<Item> taken;
        {
            std::lock_guard lock(m_mutex);
            taken.swap(m_pending);
        }
        if (!taken.empty())
            deliver(std::vector<Item>(std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end())));
    }

private:
    void scheduleTake()
    {
        const auto since = std::chrono::milliseconds(m_sinceTake.isValid() ? m_sinceTake.elapsed() : m_interval.count());
        if (since >= m_interval)
            takeBatch();
        else if (!m_timer.isActive())
            m_timer.start(m_interval - since);
    }

    void takeBatch()
    {
        // The queue is swapped out under the lock and its items moved outside it, so a sender
        // never waits for more than the swap.
        std::deque<Item> taken;
        {
            std::lock_guard lock(m_mutex);
            if (m_pending.size() <= m_batch) {
                taken.swap(m_pending);
                m_posted = false;
            } else {
                const auto end = m_pending.begin() + std::ptrdiff_t(m_batch);
                taken.assign(std::make_move_iterator(m_pending.begin()), std::make_move_iterator(end));
                m_pending.erase(m_pending.begin(), end);
                m_bridge.post([this] { takeBatch(); });
            }
        }
        if (!taken.empty())
            deliver(std::vector<Item>(std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end())));
    }

    void deliver(std::vector<Item> items)
    {
        m_sinceTake.start();
        m_take(std::move(items));
    }

    const std::size_t m_batch;
    const std::chrono::milliseconds m_interval;
    const Take m_take;
    std::mutex m_mutex;
    std::deque<Item> m_pending;
    bool m_posted = false; // a take is on its way
    QTimer m_timer;
    QElapsedTimer m_sinceTake;
    platform::WorkerBridge m_bridge; // last: the calls it still holds go first
};

} // namespace skin
