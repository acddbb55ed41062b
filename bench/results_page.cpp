// The results page at a crawl's size: all of 40,000 pages selected and deleted (moved to the
// deleted pages), and Prev saving 40,000 kept + 5,000 deleted pages into SitemapInfo and
// dropping the crawl's tables; each beside the sqlite3 shell inserting the same rows into
// SitemapInfo in one transaction. Prints both and the ratio.
#include "quelvar/gui/pages/DlgMainCRes.h"
#include "quelvar/gui/pages/EntryLists.h"

#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/SiteCrawler.h"

#include "skin/NListCtrlEx.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// The first kKept rows are the pages that the delete step moves and that Prev saves as kept, in
// the order they were added.
constexpr int kKept = 40000;
constexpr int kDeleted = 5000;

// Numbers rows from first, so pages(kKept, kDeleted) continues with 40000 to 44999 and never
// repeats an address from pages(0, kKept). The section is i % 97, so row 100 lands in section-3.
// Every row has the same priority, date and frequency.
QList<ResultPageRow> pages(int first, int count)
{
    QList<ResultPageRow> rows;
    rows.reserve(count);
    for (int i = first; i < first + count; ++i)
        rows.append({QStringLiteral("http://www.example.com/section-%1/page-%2.html").arg(i % 97).arg(i),
                     QStringLiteral("0.8"), QStringLiteral("2026-01-01T00:00:00+00:00"), QStringLiteral("Daily"),
                     QStringLiteral("Page %1").arg(i)});
    return rows;
}

bool copyTemplate(const QString& to)
{
    // The template database sits beside the binary's folder. The owner write bit is added so the
    // copy can be written even if the template is read-only. Either failure returns false.
    if (!QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Template/Template.mdb"), to))
        return false;
    return QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
}

// The sqlite3 shell inserting the rows (the first `kept` with their place) in one transaction.
double peerInsertMs(const QTemporaryDir& dir, const QString& name, const QList<ResultPageRow>& rows, int kept)
{
    // The database and its script are named after the peer, e.g. peer-delete.mdb and
    // peer-delete.sql, so the two peers never share files.
    const QString db = dir.filePath(name + QStringLiteral(".mdb"));
    const QString script = dir.filePath(name + QStringLiteral(".sql"));
    if (!copyTemplate(db))
        return -1;
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    QTextStream out(&file);
    // Wrapping every insert in one BEGIN/COMMIT makes the shell commit once, which is the
    // transaction the printed line compares against.
    out << "BEGIN;\n";
    for (int i = 0; i < rows.size(); ++i) {
        const ResultPageRow& r = rows[i];
        // Rows before kept get INFO_Del 0 and INFO_Order i + 1, so the first row has order 1.
        // Later rows get INFO_Del 1 and a NULL order. With kept 0, every row is written as
        // deleted.
        out << "INSERT INTO SitemapInfo (INFO_URL,INFO_Title,INFO_Weight,INFO_LastTime,INFO_Freq,INFO_Del,INFO_Order)"
               " VALUES ('"
            << r.url << " ','" << r.title << " ','" << r.priority << " ','" << r.lastModified << " ','"
            << r.changeFrequency << " '," << (i < kept ? 0 : 1) << "," << (i < kept ? QString::number(i + 1) : "NULL")
            << ");\n";
    }
    out << "COMMIT;\n";
    file.close();
    QProcess shell;
    // The script is the shell's standard input, and the timing starts before the process does, so
    // process start-up is counted.
    shell.setStandardInputFile(script);
    QElapsedTimer clock;
    clock.start();
    shell.start(QStringLiteral("sqlite3"), {db});
    shell.waitForFinished(-1);
    // -1 stands for a failed copy, script file or shell exit, as well as for the earlier returns.
    return shell.exitCode() == 0 ? clock.nsecsElapsed() / 1e6 : -1;
}

// Handles pending events and then delivers posted ones, so work the page queued as events finishes
// where the caller wants it counted.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    CMyObject run;
    run.Kind = CMyObject::RunNode;
    run.Name = QStringLiteral("run");
    run.FolderPath = dir.path();
    run.RunDbPath = dir.filePath(QStringLiteral("run.mdb"));
    run.URL = QStringLiteral("http://www.example.com/");
    if (!copyTemplate(run.RunDbPath)) {
        std::fprintf(stderr, "could not copy the template\n");
        return 1;
    }
    SiteCrawler crawler;
    crawler.Configure(run);
    if (crawler.Open() != crawlcode::kOk) {
        std::fprintf(stderr, "could not open the run database\n");
        return 1;
    }
    CDlgMainCRes page(nullptr, &crawler);
    page.resize(900, 600);
    page.show();
    // The fresh template database has no crawl rows. The loop waits for the load to end so that
    // none of its work runs during the timed steps, and the lists are then emptied.
    if (!page.StartLoad(&run))
        return 1;
    while (page.isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    page.lists()->clear();

    const QList<ResultPageRow> kept = pages(0, kKept);
    page.lists()->addPages(kept);
    // Settling before the clock starts keeps the cost of adding the 40,000 rows out of the delete
    // time.
    settle();
    QElapsedTimer clock;
    clock.start();
    page.addedList()->selectAll();
    page.lists()->OnDelete();
    settle();
    const double deleteMs = clock.nsecsElapsed() / 1e6;
    // Every selected row must have moved to the deleted list, or the timing would not describe the
    // full delete.
    if (page.deletedList()->GetItemCount() != kKept) {
        std::fprintf(stderr, "delete moved %d rows\n", page.deletedList()->GetItemCount());
        return 1;
    }
    // kept 0 writes every row with INFO_Del 1, matching rows that were all moved to the deleted
    // pages.
    const double deletePeerMs = peerInsertMs(dir, QStringLiteral("peer-delete"), kept, 0);
    std::printf("select all of %d rows and delete: %.1f ms; sqlite3 inserting them in one transaction %.1f ms; "
                "ratio %.2f\n",
                kKept, deleteMs, deletePeerMs, deleteMs / deletePeerMs);

    // Prev: 40,000 pages kept and 5,000 deleted.
    page.lists()->clear();
    // all holds rows 0 to 39999 followed by 40000 to 44999, and the selection below covers exactly
    // the second block.
    QList<ResultPageRow> all = kept;
    all += pages(kKept, kDeleted);
    page.lists()->addPages(all);
    page.addedList()->clearSelection();
    // The range spans only column 0, but the Rows flag widens it to whole rows.
    page.addedList()->selectionModel()->select(
        QItemSelection(page.addedList()->model()->index(kKept, 0), page.addedList()->model()->index(kKept + kDeleted - 1, 0)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    page.lists()->OnDelete();
    settle();
    // The clock restarts after settling, so the prior delete is not counted in Prev's time.
    clock.restart();
    page.OnPrev();
    const double prevMs = clock.nsecsElapsed() / 1e6;
    // Prev counts as saved only if the added list is empty and the crawler's database has been
    // closed.
    if (page.addedList()->GetItemCount() != 0 || crawler.Database().isOpen()) {
        std::fprintf(stderr, "Prev did not save\n");
        return 1;
    }
    // kept = kKept writes the first 40,000 rows with orders 1 to 40000 and the last 5,000 as
    // deleted.
    const double prevPeerMs = peerInsertMs(dir, QStringLiteral("peer-prev"), all, kKept);
    std::printf("Prev with %d + %d rows: %.1f ms; sqlite3 inserting them in one transaction %.1f ms; ratio %.2f\n", kKept,
                kDeleted, prevMs, prevPeerMs, prevMs / prevPeerMs);
    return 0;
}
