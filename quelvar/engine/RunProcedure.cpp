/*
 * Carries one crawl run from its record to its result. MakeRunRecord builds the record from its
 * project, then ExecuteRun calls PrepareRunFolder, CrawlRun and RecordRun in that order and stops
 * at the first nonzero code. The record's FolderPath, RunDbPath and DatPath are set once here and
 * are the only paths the later steps use. The crawler reads the rest of the record through
 * Configure.
 */
#include "quelvar/engine/RunProcedure.h"

#include "quelvar/engine/ProductFolder.h"
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/RunDatabase.h"
#include "quelvar/engine/SiteCrawler.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/KillPoint.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>

std::unique_ptr<CMyObject> MakeRunRecord(CMyObject* project, RunOrigin origin)
{
    auto run = std::make_unique<CMyObject>();
    const QString id = MakeTimeStampId();
    run->Kind = CMyObject::RunNode;
    run->Parent = project;
    run->Name = id;
    run->FolderPath = project->FolderPath + QLatin1Char('/') + id;
    run->DatPath = run->FolderPath + QLatin1Char('/') + kLogDatName;
    run->RunDbPath = RunDatabaseFile(run->FolderPath, id);
    run->URL = project->URL;
    run->Deepth = project->Deepth;
    run->Timeout = project->Timeout;
    run->Count = project->Count;
    run->Type = project->Type;
    run->FileType = project->FileType;
    run->Style = project->Style;
    run->Max = project->Max;
    run->LastTime = project->LastTime;
    run->Freq = project->Freq;
    run->Level1 = project->Level1;
    run->Level2 = project->Level2;
    run->Level3 = project->Level3;
    run->Level4 = project->Level4;
    run->Level5 = project->Level5;
    // A scheduled run leaves the five FTP fields at the new record's defaults; every other field
    // above is copied whatever the origin.
    if (origin == RunOrigin::Interactive) {
        run->Ftp_Path = project->Ftp_Path;
        run->Ftp_Username = project->Ftp_Username;
        run->Ftp_Password = project->Ftp_Password;
        run->Ftp_Passive = project->Ftp_Passive;
        run->Ftp_Port = project->Ftp_Port;
    }
    run->RunResult = 0;
    return run;
}

int PrepareRunFolder(const CMyObject& run, const QString& templatePath)
{
    if (!QDir().mkpath(run.FolderPath))
        return runcode::kFolderFailed;
    platform::killPoint("run-folder-made");
    // Whole or not at all, and writable whatever the template's mode.
    QByteArray empty;
    // Despite its name, empty ends up holding the template's whole contents. A failed read returns
    // before RunDbPath is touched.
    if (!platform::readWholeFile(templatePath, &empty) || !platform::writeFileAtomically(run.RunDbPath, empty))
        return runcode::kCopyFailed;
    return 0;
}

int CrawlRun(SiteCrawler& crawler, CMyObject& run, const std::atomic<bool>* stopAsked)
{
    crawler.Configure(run);
    run.RunResult = crawler.Open();
    if (run.RunResult != 0)
        return run.RunResult;
    // From its first page on, the run can be found again, whenever the crawl ends.
    if (RecordRun(run) != 0)
        return runcode::kRecordFailed;
    // Open has just cleared the crawler's own stop flag, so a stop asked earlier reaches the crawl
    // only by being signalled again here, after Open.
    if (stopAsked && stopAsked->load())
        (void)crawler.SetStopEvent(); // always 0
    // Step returns nonzero while pages remain, so the loop needs no body; its final 0 comes after
    // the crawler has committed its rows.
    while (crawler.Step() != 0) {
    }
    crawler.SetStopEvent();
    return 0;
}

int RecordRun(const CMyObject& run)
{
    // Written when the crawl starts; at the end it is put back if it went meanwhile.
    if (QFileInfo(run.DatPath).isFile())
        return 0;
    if (!QDir().mkpath(run.FolderPath) || !CreateTagFile(run.DatPath, run, kRunLogTags))
        return runcode::kRecordFailed;
    return 0;
}

int ExecuteRun(SiteCrawler& crawler, CMyObject& run, const QString& templatePath, const std::atomic<bool>* stopAsked)
{
    if (const int prepared = PrepareRunFolder(run, templatePath); prepared != 0)
        return prepared;
    if (const int crawled = CrawlRun(crawler, run, stopAsked); crawled != 0)
        return crawled;
    // RecordRun runs a second time so that a Log.dat removed during the crawl is written again;
    // when the file is still there it returns 0 at once.
    return RecordRun(run);
}
