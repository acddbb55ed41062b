// The result loader at a crawl's size: 40,000 checked pages over the five depth tables handed
// to the GUI thread in batches and appended to the results page's list, beside the sqlite3 shell
// selecting the same rows into /dev/null. Prints the best of five rounds of both, the ratio and
// the longest time the GUI thread went without serving its event loop.
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/SiteCrawler.h"
#include "quelvar/gui/pages/DlgMainCRes.h"

#include "skin/NListCtrlEx.h"

#include "platform/Clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kRows = 40000;
constexpr int kRounds = 5;

bool fill(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (int depth = 1; depth <= 5 && ok; ++depth) {
        const QByteArray sql = "INSERT INTO Deep" + QByteArray::number(depth)
                               + " (fd_URL, fd_Title, fd_IsCheck, fd_Time) VALUES (?1, ?2, 1, ?3)";
        sqlite3_stmt* st = nullptr;
        ok = sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK;
        for (int i = depth - 1; i < kRows && ok; i += 5) {
            const QByteArray url = "http://www.example.com/section-" + QByteArray::number(i % 97) + "/page-"
                                   + QByteArray::number(i * 7919 % kRows) + ".html ";
            const QByteArray title = "Page " + QByteArray::number(i) + " ";
            sqlite3_bind_text(st, 1, url.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, title.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, i % 2 ? "2026-01-01T00:00:00+00:00 " : " ", -1, SQLITE_TRANSIENT);
            ok = sqlite3_step(st) == SQLITE_DONE;
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    platform::settleTimeZone(); // as the program does
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("run.mdb"));
    if (!QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Template/Template.mdb"), db) || !fill(db)) {
        std::fprintf(stderr, "could not build the run database\n");
        return 1;
    }
    QFile::setPermissions(db, QFile::permissions(db) | QFileDevice::WriteOwner);

    // The peer: the same five ordered selections by the sqlite3 shell.
    QString sql;
    for (int depth = 1; depth <= 5; ++depth)
        sql += QStringLiteral("SELECT fd_URL, fd_Title, fd_Time FROM Deep%1 WHERE fd_IsCheck = 1 ORDER BY fd_URL;").arg(depth);
    sql += QStringLiteral("SELECT DL_Http, DL_Record FROM DeadLink;");
    CMyObject run;
    run.RunDbPath = db;
    run.URL = QStringLiteral("http://www.example.com/");
    run.Deepth = QStringLiteral("5");
    SiteCrawler crawler;
    crawler.Configure(run);
    if (crawler.Open() != crawlcode::kOk) {
        std::fprintf(stderr, "could not open the run database\n");
        return 1;
    }

    // Rounds of both, each keeping its best time, so a busy machine blurs neither; the stall is
    // the longest of all rounds.
    double peerMs = 1e9;
    double oursMs = 1e9;
    double stallMs = 0;
    int rows = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        QProcess shell;
        shell.setStandardOutputFile(QStringLiteral("/dev/null"));
        clock.start();
        shell.start(QStringLiteral("sqlite3"), {db, sql});
        shell.waitForFinished(-1);
        peerMs = std::min(peerMs, clock.nsecsElapsed() / 1e6);

        // The results page itself: its loader, the bridge and the rows with their item data.
        CDlgMainCRes page(nullptr, &crawler);
        page.resize(700, 400);
        page.show();
        const CNListCtrlEx& list = *page.addedList();
        QEventLoop loop;
        QElapsedTimer tick;
        QTimer beat;
        beat.setInterval(1);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            stallMs = std::max(stallMs, tick.nsecsElapsed() / 1e6);
            tick.restart();
            if (!page.isLoading() && list.GetItemCount() == kRows)
                loop.quit();
        });
        clock.restart();
        tick.start();
        beat.start();
        if (!page.StartLoad(&run))
            return 1;
        loop.exec();
        oursMs = std::min(oursMs, clock.nsecsElapsed() / 1e6);
        rows = list.GetItemCount();
    }
    std::printf("result loader: %d rows into the list in %.1f ms; sqlite3 selecting them into /dev/null %.1f ms; "
                "ratio %.2f; longest GUI stall %.1f ms (best of %d rounds)\n",
                rows, oursMs, peerMs, oursMs / peerMs, stallMs, kRounds);
    return 0;
}
