// A worker thread reaching the owner's (main) thread: posts in order, prompts answered there,
// and a shutdown that cancels a waiting prompt before it joins the worker.

#include "platform/WorkerBridge.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using platform::WorkerBridge;

namespace {

// Serves the main thread's events until done() holds; false after a bound that only ends a
// failing test.
bool serveUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(20000);
    QTimer wake; // looks at done() now and then when it is set without an event
    wake.start(5);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Waits for the worker's end flag without serving any event: a worker that needed the main
// thread would never set it.
bool endsWithoutTheMainThread(const std::atomic<bool>& ended)
{
    const QDeadlineTimer deadline(20000);
    while (!ended && !deadline.hasExpired())
        std::this_thread::yield();
    return ended;
}

class WorkerBridgeTest : public testing::Test {
protected:
    QObject m_owner; // the window
    QThread* const m_main = QThread::currentThread();
};

TEST_F(WorkerBridgeTest, PostsAndPromptsRunOnTheOwnersThreadInTheWorkersOrder)
{
    WorkerBridge bridge(&m_owner);
    std::vector<int> seen;
    std::atomic<int> offThread{0};
    int answers = 0;
    std::thread worker([&] {
        for (int i = 0; i < 2000; ++i) {
            if (i % 500 == 250) {
                // A prompt comes after the reports posted before it, and before the later ones.
                answers += bridge.ask([&, i] {
                    offThread += QThread::currentThread() != m_main;
                    seen.push_back(-i);
                    return 1;
                },
                                      0);
                continue;
            }
            bridge.post([&, i] {
                offThread += QThread::currentThread() != m_main;
                seen.push_back(i);
            });
        }
    });
    ASSERT_TRUE(serveUntil([&] { return seen.size() == 2000; }));
    worker.join();
    std::vector<int> expected;
    for (int i = 0; i < 2000; ++i)
        expected.push_back(i % 500 == 250 ? -i : i);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(offThread, 0);
    EXPECT_EQ(answers, 4);
}

TEST_F(WorkerBridgeTest, PromptOnTheOwnersOwnThreadIsAnsweredAtOnce)
{
    WorkerBridge bridge(&m_owner);
    EXPECT_EQ(bridge.ask([] { return QStringLiteral("typed"); }, QString()), QStringLiteral("typed"));
}

// The window's thread joins the worker while the worker waits for an answer it would give.
TEST_F(WorkerBridgeTest, ShutdownCancelsAWaitingPromptBeforeTheJoin)
{
    WorkerBridge bridge(&m_owner);
    std::atomic<bool> asking{false};
    std::atomic<bool> ended{false};
    bool shown = false;
    std::vector<int> answers;
    std::thread worker([&] {
        asking = true;
        answers.push_back(bridge.ask([&] { shown = true; return 16; }, 2));
        answers.push_back(bridge.ask([&] { shown = true; return 16; }, 2)); // after the cancel
        ended = true;
    });
    while (!asking)
        std::this_thread::yield();
    bridge.cancel();
    EXPECT_TRUE(endsWithoutTheMainThread(ended));
    serveUntil([&] { return ended.load(); }); // only when the above failed: lets the join end
    worker.join();
    EXPECT_EQ(answers, (std::vector<int>{2, 2}));
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown) << "a prompt still queued is not shown after the cancel";
}

// The shutdown comes while the prompt is open, from the prompt's own event loop (a modal
// dialog's), as when the program is closed with the dialog up.
TEST_F(WorkerBridgeTest, ShutdownFromInsideAnOpenPromptEndsTheWorker)
{
    auto bridge = std::make_unique<WorkerBridge>(&m_owner);
    std::atomic<bool> ended{false};
    bool joinedInside = false;
    int answer = -1;
    std::thread worker;
    worker = std::thread([&] {
        answer = bridge->ask([&] {
            QEventLoop modal;
            QTimer::singleShot(0, &modal, [&] {
                bridge->cancel();
                if (endsWithoutTheMainThread(ended)) {
                    worker.join();
                    joinedInside = true;
                    bridge.reset(); // the window goes while its prompt is still on the stack
                }
                modal.quit();
            });
            modal.exec();
            return 80;
        },
                             2);
        ended = true;
    });
    ASSERT_TRUE(serveUntil([&] { return ended.load(); }));
    if (!joinedInside)
        worker.join();
    EXPECT_TRUE(joinedInside);
    EXPECT_EQ(answer, 2);
}

TEST_F(WorkerBridgeTest, CallsStillQueuedWhenTheBridgeGoesAreDropped)
{
    int ran = 0;
    {
        WorkerBridge bridge(&m_owner);
        std::thread worker([&] {
            for (int i = 0; i < 10; ++i)
                bridge.post([&] { ++ran; });
        });
        worker.join();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 0);
}

} // namespace
