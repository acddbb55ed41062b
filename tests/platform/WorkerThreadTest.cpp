// The one worker thread every worker runs on, and where a worker's reports go.

#include "platform/ReportTarget.h"
#include "platform/WorkerThread.h"

#include <gtest/gtest.h>

#include <future>

namespace {

using platform::WorkerThread;

// The last report comes once the thread is free: an owner that starts again on it is taken,
// and a start while a job runs is refused.
TEST(WorkerThread, TheLastReportComesOnceANewStartIsTaken)
{
    WorkerThread thread;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<bool> runningAtLastReport;
    std::future<bool> lastReport = runningAtLastReport.get_future();
    bool onItsThread = false;
    ASSERT_TRUE(thread.start(
        [&] {
            onItsThread = thread.isCurrentThread();
            released.wait();
        },
        [&] { runningAtLastReport.set_value(thread.isRunning()); }));
    EXPECT_TRUE(thread.isRunning());
    EXPECT_FALSE(thread.isCurrentThread());
    EXPECT_FALSE(thread.start([] {})) << "one job at a time";
    release.set_value();

    EXPECT_FALSE(lastReport.get());
    bool second = false;
    ASSERT_TRUE(thread.start([&] { second = true; })) << "started on the last report";
    thread.wait();
    EXPECT_TRUE(onItsThread);
    EXPECT_TRUE(second);
    EXPECT_FALSE(thread.isRunning());
}

TEST(WorkerThread, RefusedStartsRunNothingAndLeaveTheThreadFree)
{
    WorkerThread thread;
    int runs = 0;
    WorkerThread::refuseNextStarts(2);
    EXPECT_FALSE(thread.start([&] { ++runs; }));
    EXPECT_FALSE(thread.startWithResult([&] { return ++runs; }, [](int) {}));
    EXPECT_FALSE(thread.isRunning());
    int reported = 0;
    ASSERT_TRUE(thread.startWithResult([&] { return ++runs; }, [&](int result) { reported = result; }));
    thread.wait();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(reported, 1);
}

// An adapter made before the old one goes (a page that replaces its adapter) keeps the
// reports when the old one leaves.
TEST(ReportTarget, AnOlderAdapterLeavingDoesNotTakeTheNewersReports)
{
    struct Counter {
        int reports = 0;
    };
    Counter older, newer;
    platform::ReportTarget<Counter> target;
    target.set(&older);
    target.set(&newer);
    target.clear(&older);
    target([](Counter& c) { ++c.reports; });
    target.clear(&newer);
    target([](Counter& c) { ++c.reports; });
    EXPECT_EQ(older.reports, 0);
    EXPECT_EQ(newer.reports, 1);
}

} // namespace
