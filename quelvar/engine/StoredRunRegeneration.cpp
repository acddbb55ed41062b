#include "quelvar/engine/StoredRunRegeneration.h"

#include "quelvar/engine/CrawlCodes.h"
#include "quelvar/engine/RunDatabase.h"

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

    QString error;
    const bool saved = database.replaceSitemapRows(ToSitemapInfoRows(s.added), ToSitemapInfoRows(s.deleted), &error)
                       == crawlcode::kOk;
    database.close();
    if (!saved)
        fail({SitemapStage::DatabaseUpdated, {}, error});
    if (!failedFiles.isEmpty())
        fail({SitemapStage::FilesWritten, failedFiles, {}});
    if (saved && failedFiles.isEmpty() && progress.stage)
        progress.stage(SitemapStage::Finished);
}
