#pragma once

#include "quelvar/engine/SitemapWriter.h"

// A stored run generated again from its edited lists, on a connection of its own to the run
// database at runDbPath: the sitemap files into the snapshot's folder (the run folder), then
// SitemapInfo rewritten to the kept and the deleted rows in one transaction. No upload; the
// crawl tables are dropped only for a run whose crawl was never saved, which is saved for good
// as a generation after the crawl saves it. Reports FilesWritten and then Finished; a database that cannot be opened is
// one failure (DatabaseUpdated) with nothing written. Files that cannot be written do not keep
// the rows from being saved: they are reported as a failure at the end, after the rows' own
// failure if any, in place of Finished. GUI-free and blocking: run it on a worker.
void RunStoredRunRegeneration(const SitemapSnapshot& snapshot, const QString& runDbPath,
                              const SitemapProgress& progress);
