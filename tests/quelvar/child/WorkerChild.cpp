// Runs one piece of Quelvar's work in a process of its own, on a program folder that a test
// laid out, so that the test can kill it at any instant (platform/KillPoint.h) and then look
// at what the next start finds there:
//
//   quelvar_worker_child <program folder> wizard      the new-project wizard, typed into as a
//                                                     person does: a new group "Shops" with a
//                                                     project "Main shop"
//   quelvar_worker_child <program folder> crawl       the first project is crawled into a new
//                                                     run, as a scheduled run does it
//   quelvar_worker_child <program folder> generate    the first run's crawl is generated and
//                                                     saved, as Generate on the results page does
//   quelvar_worker_child <program folder> regenerate  the first run is generated again from its
//                                                     saved rows, as Generate on the stored-run
//                                                     page does
//
// Exits with 0 when the work was done, 1 when it failed, 2 on a wrong call.

#include "quelvar/engine/ProductFolder.h"
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/RecordLists.h"
#include "quelvar/engine/RunDatabase.h"
#include "quelvar/engine/RunProcedure.h"
#include "quelvar/engine/SiteCrawler.h"
#include "quelvar/engine/SitemapWriter.h"
#include "quelvar/engine/StoredRunLoader.h"
#include "quelvar/engine/StoredRunRegeneration.h"
#include "quelvar/gui/dialogs/DlgMainAdd.h"

#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "skin/NButtonEx.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cstdio>

namespace {

int runWizard()
{
    CDlgMainAdd wizard;
    wizard.show();
    QTest::keyClicks(wizard.groupEdit(), QStringLiteral("Shops"));
    QTest::keyClicks(wizard.projectEdit(), QStringLiteral("Main shop"));
    QTest::mouseClick(wizard.createButton(), Qt::LeftButton);
    return wizard.result() == QDialog::Accepted ? 0 : 1;
}

int runCrawl()
{
    if (!g_ProjectList)
        return 1;
    auto run = MakeRunRecord(g_ProjectList, RunOrigin::Scheduled);
    SiteCrawler crawler;
    return ExecuteRun(crawler, *run, g_ProjectList->TemplateDbPath) == 0 ? 0 : 1;
}

QList<SitemapRow> sitemapRows(const QList<ResultPageRow>& rows)
{
    QList<SitemapRow> out;
    for (const ResultPageRow& row : rows)
        out.append({row.url, row.priority, row.lastModified, row.changeFrequency, row.title});
    return out;
}

// The first run's rows as its page shows them, in a snapshot of the run.
bool snapshotOfFirstRun(SitemapSnapshot* snapshot)
{
    CMyObject* run = g_RunList;
    if (!run)
        return false;
    StoredRunRows rows;
    if (ReadStoredRun(RunDatabaseFile(run->FolderPath, run->Name), RunResultRules(*run), &rows) != crawlcode::kOk)
        return false;
    *snapshot = SitemapSnapshot::FromRecord(*run);
    snapshot->added = sitemapRows(rows.added);
    snapshot->deleted = sitemapRows(rows.deleted);
    return true;
}

int runGeneration(bool stored)
{
    SitemapSnapshot snapshot;
    if (!snapshotOfFirstRun(&snapshot))
        return 1;
    const CMyObject& run = *g_RunList;
    bool failed = false;
    const SitemapProgress progress{{}, {}, [&failed](const SitemapFailure&) { failed = true; }, {}};
    const QString database = RunDatabaseFile(run.FolderPath, run.Name);
    if (stored) {
        // The page stores the chosen file types and style first.
        if (!UpdateTagFile(run.DatPath, run, kRunOutputTags))
            return 1;
        RunStoredRunRegeneration(snapshot, database, progress);
    } else {
        RunDatabase opened;
        if (opened.open(database) != crawlcode::kOk)
            return 1;
        RunSitemapWriter(snapshot, opened, progress);
    }
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    platform::settleTimeZone();
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <program folder> wizard|crawl|generate|regenerate\n", argv[0]);
        return 2;
    }
    platform::setProgramFolderOverride(QString::fromLocal8Bit(argv[1]));
    LoadProjectTree();
    const QByteArray work(argv[2]);
    int result = 2;
    if (work == "wizard")
        result = runWizard();
    else if (work == "crawl")
        result = runCrawl();
    else if (work == "generate" || work == "regenerate")
        result = runGeneration(work == "regenerate");
    FreeRecordLists();
    return result;
}
