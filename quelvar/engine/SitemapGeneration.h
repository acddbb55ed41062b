#pragma once

#include "quelvar/engine/SitemapWriter.h"

#include <atomic>
#include <thread>

class RunDatabase;

// One generation after a crawl (RunSitemapWriter) on a thread of its own. The snapshot is
// taken on the owner's thread; the database connection is the worker's until wait() returns,
// and the progress callbacks are called on the worker and must outlive it.
class SitemapGeneration {
public:
    SitemapGeneration() = default;
    // Waits for a generation still under way.
    ~SitemapGeneration();
    SitemapGeneration(const SitemapGeneration&) = delete;
    SitemapGeneration& operator=(const SitemapGeneration&) = delete;

    // False, and nothing started, while one is under way or when no thread could be made.
    [[nodiscard]] bool start(SitemapSnapshot snapshot, RunDatabase& database, const SitemapProgress& progress);
    bool isRunning() const { return m_running.load(); }
    void wait();

private:
    std::thread m_thread;
    std::atomic<bool> m_running{false};
};
