#pragma once

#include "quelvar/engine/SitemapWriter.h"

#include "platform/WorkerThread.h"

class RunDatabase;

// One generation on a thread of its own: after a crawl (RunSitemapWriter) or of a stored run
// (RunStoredRunRegeneration). The snapshot is taken on the owner's thread; the database
// connection is the worker's until wait() returns, and the progress callbacks are called on
// the worker and must outlive it.
class SitemapGeneration {
public:
    // Destruction waits for a generation still under way.

    // False, and nothing started, while one is under way or when no thread could be made.
    [[nodiscard]] bool start(SitemapSnapshot snapshot, RunDatabase& database, const SitemapProgress& progress);
    // The stored run's database is opened by the worker itself.
    [[nodiscard]] bool startStoredRun(SitemapSnapshot snapshot, const QString& runDbPath,
                                      const SitemapProgress& progress);
    bool isRunning() const { return m_worker.isRunning(); }
    void wait() { m_worker.wait(); }

private:
    platform::WorkerThread m_worker;
};
