// The remote pane with the main window up, offscreen:
//  1. a large file (default 1 GiB) downloaded from vsftpd on 127.0.0.1 through the pane (the
//     runner, the session, progress and speed to the status bar), beside curl in the same run;
//  2. a 20,000-entry UNIX listing parsed alone, beside the same listing parsed, shown in the
//     remote list and sorted by name, size and time.
//
//   bench_remote_pane [large file size in MiB, default 1024] [rounds, default 2]
//
// Each figure is the best of the rounds; ours and curl's alternate, so both see the same page
// cache. Both use active data connections (see bench/BenchFtpServer.h).
#include "bench/BenchFtpServer.h"
#include "platform/ProgramFolder.h"
#include "tormise/ftp/FTPListParse.h"
#include "tormise/ftp/SiteRecords.h"
#include "tormise/gui/app/FtpApp.h"
#include "tormise/gui/frame/MainFrame.h"
#include "tormise/gui/panes/DirectoryView.h"
#include "tormise/gui/panes/RemoteDirListCtrl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>

using namespace benchftp;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kEntries = 20000;

// Runs the window's event loop (sleeping while nothing happens, as a person's would) until
// the condition holds.
bool waitFor(const std::function<bool()>& condition)
{
    const auto until = Clock::now() + std::chrono::minutes(10);
    QTimer tick;
    tick.start(100);
    while (!condition()) {
        if (Clock::now() > until)
            return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QStringList listingLines()
{
    QStringList lines;
    lines.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const bool folder = i % 10 == 0;
        lines << QStringLiteral("%1 1 owner group %2 Jan %3 12:%4 entry-%5%6")
                     .arg(folder ? "drwxr-xr-x" : "-rw-r--r--")
                     .arg((i * 7919) % 10000000)
                     .arg(1 + i % 28)
                     .arg(i % 60, 2, 10, QLatin1Char('0'))
                     .arg((i * 104729) % kEntries, 5, 10, QLatin1Char('0'))
                     .arg(folder ? "" : ".html");
    }
    return lines;
}

std::vector<nsFTP::CFTPFileStatus> parse(const QStringList& lines)
{
    std::vector<nsFTP::CFTPFileStatus> parsed;
    parsed.reserve(size_t(lines.size()));
    nsFTP::ListingTimeBase base;
    for (const QString& line : lines) {
        nsFTP::CFTPFileStatus status;
        if (nsFTP::ParseListingLine(line, status, base))
            parsed.push_back(std::move(status));
    }
    return parsed;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    const qint64 mebibytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1024;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;

    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("program/ftp/parameter"));
    platform::setProgramFolderOverride(dir.filePath("program"));
    const QString root = dir.filePath("root");
    const QString local = dir.filePath("local");
    QDir().mkpath(root);
    QDir().mkpath(local);
    if (!writeLargeFile(root + "/large.bin", mebibytes)) {
        std::fprintf(stderr, "cannot write the large file\n");
        return 1;
    }
    const quint16 port = freePort();
    const auto server = startVsftpd(dir.filePath("server"), root, port);
    if (!server) {
        std::fprintf(stderr, "vsftpd did not start\n");
        return 1;
    }

    CftpApp app;
    CFtpSiteMap sites;
    auto site = std::make_unique<CFtpSiteInfo>();
    site->name = "bench";
    site->address = "127.0.0.1";
    site->port = port;
    site->user = "anonymous";
    site->password = "bench";
    site->passive = 0;
    const QString siteName = site->name;
    sites.SetAt(siteName, std::move(site));
    if (SaveSiteTable(sites, app.m_siteFile) != SiteFileResult::Ok) {
        std::fprintf(stderr, "cannot write the site file\n");
        return 1;
    }
    CMainFrame frame(app);
    frame.resize(1100, 760);
    frame.show();
    frame.ConnectToSite("bench");
    CDirectoryView* pane = frame.RightPane();
    if (!waitFor([&] { return pane->RemoteList()->IsConnected(); })) {
        std::fprintf(stderr, "the pane did not connect\n");
        return 1;
    }

    double ours = 1e300;
    double curl = 1e300;
    const QString url = QStringLiteral("ftp://127.0.0.1:%1/large.bin").arg(port);
    for (int round = 0; round < rounds; ++round) {
        QFile::remove(local + "/ours.bin");
        QFile::remove(local + "/curl.bin");
        int finished = 0;
        int result = 0;
        const auto connection = QObject::connect(pane, &CDirectoryView::transferFinished, [&](const QString&, int code) {
            ++finished;
            result = code;
        });
        const auto start = Clock::now();
        (void)pane->DownloadEntry(*QueueEntry::fromFields({root + "/large.bin", local + "/ours.bin", "", "", "66", "bench", ""}),
                                  false); // the finish tells
        if (!waitFor([&] { return finished == 1; }) || result != (0x20 | 1)
            || QFileInfo(local + "/ours.bin").size() != mebibytes << 20) {
            std::fprintf(stderr, "round %d: our download failed\n", round + 1);
            return 1;
        }
        ours = std::min(ours, std::chrono::duration<double>(Clock::now() - start).count());
        QObject::disconnect(connection);

        const auto curlStart = Clock::now();
        if (!runCurl({"-o", local + "/curl.bin", url})) {
            std::fprintf(stderr, "round %d: curl failed\n", round + 1);
            return 1;
        }
        curl = std::min(curl, std::chrono::duration<double>(Clock::now() - curlStart).count());
    }
    const double megabytes = double(mebibytes << 20) / 1e6;
    std::printf("download %lld MiB with the window   ours %8.1f MB/s   curl %8.1f MB/s   ours/curl %5.2f\n",
                static_cast<long long>(mebibytes), megabytes / ours, megabytes / curl, curl / ours);

    const QStringList lines = listingLines();
    double parseOnly = 1e300;
    double shown = 1e300;
    CRemoteDirListCtrl* list = pane->RemoteList();
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const auto parsed = parse(lines);
        parseOnly = std::min(parseOnly, timer.nsecsElapsed() / 1e9);

        timer.restart();
        tormise::RemoteSnapshot snapshot;
        snapshot.path = "/";
        for (const nsFTP::CFTPFileStatus& status : parse(lines))
            snapshot.entries.push_back({status.name, status.size, status.modificationTime, status.mayChangeDirectory, false});
        list->Display(snapshot);
        for (const int column : {0, 1, 2}) {
            CRemoteDirListCtrl::SortEntries(snapshot.entries, column, true);
            list->Display(snapshot);
        }
        QApplication::processEvents();
        shown = std::min(shown, timer.nsecsElapsed() / 1e9);
        if (list->GetItemCount() != int(parsed.size()) + 1) {
            std::fprintf(stderr, "the list shows %d rows of %d\n", list->GetItemCount(), int(parsed.size()) + 1);
            return 1;
        }
    }
    std::printf("%d entries: parse alone %7.1f ms   parse, show and sort three ways %7.1f ms   ratio %5.1f\n", kEntries,
                parseOnly * 1000, shown * 1000, shown / parseOnly);
    server->terminate(); // timeout passes it on to vsftpd
    server->waitForFinished(5000);
    return 0;
}
