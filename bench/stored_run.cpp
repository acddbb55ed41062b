// A stored run at a crawl's size: 40,000 saved entries loaded into the stored-run page (the
// loader on its worker, the rows appended on the GUI thread) beside the sqlite3 shell reading
// the same rows into /dev/null; then the run generated again (sitemap.xml and sitemap.xml.gz
// into the run folder, SitemapInfo rewritten) beside gzip -6 compressing the sitemap.xml it
// wrote. Prints the times and the ratios.
#include "quelvar/gui/pages/DlgMainCLog.h"
#include "quelvar/gui/pages/EntryLists.h"

#include "quelvar/engine/ProductFolder.h"
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/RunDatabase.h"
#include "quelvar/engine/StoredRunLoader.h"
#include "quelvar/engine/StoredRunRegeneration.h"

#include "skin/NListCtrlEx.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kRows = 40000;
// The first 400 generated rows are stored as deleted and the other 39,600 as kept.
constexpr int kDeleted = 400;

bool fill(const QString& path)
{
    // The rows go through the program's own RunDatabase. Odd i gets a date and even i an empty
    // one, and a return of 0 from insertSitemapRows is success.
    RunDatabase database;
    if (database.open(path) != crawlcode::kOk)
        return false;
    QList<SitemapInfoRow> kept;
    QList<SitemapInfoRow> removed;
    for (int i = 0; i < kRows; ++i) {
        SitemapInfoRow row{QStringLiteral("http://www.example.com/section-%1/page-%2.html").arg(i % 97).arg(i * 7919 % kRows),
                           QStringLiteral("Page %1").arg(i), QStringLiteral("0.6"),
                           i % 2 ? QStringLiteral("2026-01-01T00:00:00+00:00") : QString(), QStringLiteral("Weekly")};
        (i < kDeleted ? removed : kept).append(row);
    }
    return database.insertSitemapRows(kept, removed, true) == 0;
}

double elapsedMs(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// Output is discarded and the exit status is not checked. The time includes starting the process.
double runPeer(const QString& program, const QStringList& args)
{
    QElapsedTimer clock;
    QProcess process;
    process.setStandardOutputFile(QStringLiteral("/dev/null"));
    clock.start();
    process.start(program, args);
    process.waitForFinished(-1);
    return elapsedMs(clock);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    CMyObject run;
    run.Kind = CMyObject::RunNode;
    run.Name = QStringLiteral("20261212000000000");
    run.FolderPath = dir.path();
    run.DatPath = dir.filePath(kLogDatName);
    run.URL = QStringLiteral("http://www.example.com/");
    run.FileType = QStringLiteral("3"); // sitemap.xml and sitemap.xml.gz
    run.Max = QStringLiteral("50000"); // one url set
    // The database is put at the path RunDatabaseFile derives from the run's folder and name.
    const QString db = RunDatabaseFile(run.FolderPath, run.Name);
    // The steps short-circuit: copy, make writable, fill, then write the tag file. The first
    // failure stops the rest.
    if (!QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Template/Template.mdb"), db)
        || !QFile::setPermissions(db, QFile::permissions(db) | QFileDevice::WriteOwner) || !fill(db)
        || !CreateTagFile(run.DatPath, run, kRunLogTags)) {
        std::fprintf(stderr, "could not build the stored run\n");
        return 1;
    }

    // The shell reads the same SitemapInfo and DeadLink rows, in INFO_Index order, that the page
    // loads.
    const double sqliteMs = runPeer(QStringLiteral("sqlite3"),
                                    {db, QStringLiteral("SELECT INFO_URL, INFO_Title, INFO_Weight, INFO_LastTime, "
                                                        "INFO_Freq, INFO_Del FROM SitemapInfo ORDER BY INFO_Index;"
                                                        "SELECT DL_Http, DL_Record FROM DeadLink;")});

    CDlgMainCLog page;
    page.resize(760, 560);
    page.show();
    page.ShowRun(&run);
    QElapsedTimer clock;
    // The clock starts before OnTimer is called directly, so the load is timed from its first
    // step.
    clock.start();
    page.OnTimer(); // the half-second wait is the page's, not the load's
    while (page.isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double loadMs = elapsedMs(clock);
    // Both lists count, so a complete load gives 40,000: 39,600 added plus 400 deleted.
    const int loaded = page.lists()->addedList()->GetItemCount() + page.lists()->deletedList()->GetItemCount();

    SitemapSnapshot snapshot = SitemapSnapshot::FromRecord(run);
    // The snapshot takes the run's settings from the record and its rows from what the page
    // loaded.
    snapshot.added = page.lists()->addedRows();
    snapshot.deleted = page.lists()->deletedRows();
    bool finished = false;
    // Each reported stage overwrites finished, so it ends true only if the last stage reported was
    // Finished.
    const SitemapProgress progress{[&](SitemapStage stage) { finished = stage == SitemapStage::Finished; }, {}, {}, {}};
    clock.restart();
    RunStoredRunRegeneration(snapshot, db, progress);
    const double regenerateMs = elapsedMs(clock);
    clock.restart();
    // Writing the files again, timed alone, gives the files-only figure beside the full
    // regeneration.
    const QStringList unwritten = WriteSitemapFiles(snapshot);
    const double filesMs = elapsedMs(clock);
    if (!finished || !unwritten.isEmpty()) {
        std::fprintf(stderr, "the regeneration failed\n");
        return 1;
    }
    // gzip compresses the sitemap.xml left by the last write, into /dev/null.
    const double gzipMs = runPeer(QStringLiteral("gzip"), {QStringLiteral("-6"), QStringLiteral("-c"),
                                                           dir.filePath(QStringLiteral("sitemap.xml"))});

    std::printf("stored-run load: %d rows into the page in %.1f ms; sqlite3 reading them into /dev/null %.1f ms; "
                "ratio %.2f\n",
                loaded, loadMs, sqliteMs, loadMs / sqliteMs);
    // The same loaded count is printed as the rewritten rows, since the snapshot holds exactly
    // those rows.
    std::printf("regeneration: sitemap.xml + .gz and %d rows rewritten in %.1f ms (the files alone %.1f ms); "
                "gzip -6 of sitemap.xml (%lld bytes) %.1f ms; ratio %.2f (files alone %.2f)\n",
                loaded, regenerateMs, filesMs, QFileInfo(dir.filePath(QStringLiteral("sitemap.xml"))).size(), gzipMs,
                regenerateMs / gzipMs, filesMs / gzipMs);
    return 0;
}
