#include "quelvar/engine/StoredRunRegeneration.h"

#include "quelvar/engine/CrawlCodes.h"
#include "quelvar/engine/RunDatabase.h"

#include "platform/KillPoint.h"

#include <QDir>

void RunStoredRunRegeneration(const SitemapSnapshot& s, const QString& runDbPath, const SitemapProgress& progress)
{
    auto fail = [&](SitemapFailure failure) {
        if (progress.failed)
            progress.failed(failure);
    };
    RunDatabase database;
    if (database.open(runDbPath) != crawlcode::kOk)
        return fail({SitemapStage::DatabaseUpdated, {}, QDir::toNativeSeparators(runDbPath)});

    SitemapOmission omission;
    const QStringList failedFiles = WriteSitemapFiles(s, &omission);
    if ((omission.nothingToWrite || !omission.addresses.isEmpty()) && progress.omitted)
        progress.omitted(omission);
    if (failedFiles.isEmpty() && progress.stage)
        progress.stage(SitemapStage::FilesWritten);

    // A crawl never saved (cut by a kill, or left before Prev or Generate) is saved for good
    // now, as a generation after the crawl saves it: later loads read the rows written here.
    QString error;
    const QList<SitemapInfoRow> kept = ToSitemapInfoRows(s.added);
    const QList<SitemapInfoRow> removed = ToSitemapInfoRows(s.deleted);
    const bool saved = (database.holdsUnsavedCrawl() ? database.storeSitemapRowsAndDropDepthTables(kept, removed, false, &error)
                                                     : database.replaceSitemapRows(kept, removed, &error))
                       == crawlcode::kOk;
    database.close();
    if (saved)
        platform::killPoint("rows-stored");
    if (!saved)
        fail({SitemapStage::DatabaseUpdated, {}, error});
    if (!failedFiles.isEmpty())
        fail({SitemapStage::FilesWritten, failedFiles, {}});
    if (saved && failedFiles.isEmpty() && progress.stage)
        progress.stage(SitemapStage::Finished);
}
