/*
 * Starts one sitemap generation on the worker thread, from a crawl's open database or from a
 * stored run's database file.
 */
#include "quelvar/engine/SitemapGeneration.h"

#include "quelvar/engine/StoredRunRegeneration.h"

bool SitemapGeneration::start(SitemapSnapshot snapshot, RunDatabase& database, const SitemapProgress& progress)
{
    // The snapshot is moved in; database and progress are held by reference, so both must outlive
    // the worker.
    return m_worker.start([snapshot = std::move(snapshot), &database, &progress] {
        RunSitemapWriter(snapshot, database, progress);
    });
}

bool SitemapGeneration::startStoredRun(SitemapSnapshot snapshot, const QString& runDbPath,
                                       const SitemapProgress& progress)
{
    return m_worker.start([snapshot = std::move(snapshot), runDbPath, &progress] {
        RunStoredRunRegeneration(snapshot, runDbPath, progress);
    });
}
