// The remote pane with the main window up, offscreen:
//  1. a large file (default 1 GiB) downloaded from vsftpd on 127.0.0.1 through the pane (the
//     runner, the session, progress and speed to the status bar), beside curl in the same run;
//  2. a 20,000-entry UNIX listing parsed alone, beside the same listing parsed, shown in the
//     remote list and sorted by name, size and time;
//  3. a folder of 20,000 entries on the same server: the pane connecting and showing it (from
//     the connect to the first paint of its rows), beside `lftp -e 'ls; quit'` and curl's LIST
//     of the same folder, with the longest stall of the GUI thread.
//
//   bench_remote_pane [large file size in MiB, default 1024] [rounds, default 2]
//
// Parts 1 and 2 give the best of the rounds, part 3 the median of bench::kRounds; ours and the
// peers alternate, so all see the same page cache. All use active data connections (see
// bench/BenchFtpServer.h).
#include "bench/BenchFtpServer.h"
#include "bench/BenchStats.h"
#include "platform/ProgramFolder.h"
#include "tormise/ftp/FTPListParse.h"
#include "tormise/ftp/SiteRecords.h"
#include "tormise/gui/app/FtpApp.h"
#include "tormise/gui/frame/MainFrame.h"
#include "tormise/gui/panes/DirectoryView.h"
#include "tormise/gui/panes/RemoteDirListCtrl.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QScopeGuard>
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

constexpr char kBigFolder[] = "big";

// kEntries entries, a tenth of them folders; the files' sizes and times differ as in a real
// folder, some times within the last half year (ls shows the time) and some older (the year).
bool makeBigFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < kEntries; ++i) {
        const bool isFolder = i % 10 == 0;
        const QString path = QStringLiteral("%1/entry-%2%3").arg(folder).arg(i, 5, 10, QLatin1Char('0')).arg(isFolder ? "" : ".html");
        if (isFolder) {
            if (!QDir().mkdir(path))
                return false;
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !file.resize((qint64(i) * 7919) % 10000000)
            || !file.setFileTime(now.addSecs(-qint64(i) * 3607), QFileDevice::FileModificationTime))
            return false;
    }
    return true;
}

// A peer tool run to its end with its listing thrown away; false when it failed.
bool runPeer(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!output)
        peer.setStandardOutputFile(QProcess::nullDevice());
    peer.start(program, arguments);
    const bool ok = peer.waitForFinished(-1) && peer.exitStatus() == QProcess::NormalExit && peer.exitCode() == 0;
    if (output)
        *output = peer.readAllStandardOutput();
    return ok;
}

// Sees the list's viewport paint.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* target, std::function<void()> painted)
        : m_target(target), m_painted(std::move(painted)) { m_target->installEventFilter(this); }
    ~PaintWatch() override { m_target->removeEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted();
        return false;
    }

private:
    QWidget* m_target;
    std::function<void()> m_painted;
};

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
    if (!makeBigFolder(root + "/" + kBigFolder)) {
        std::fprintf(stderr, "cannot make the big folder\n");
        return 1;
    }
    const quint16 port = freePort();
    const auto server = startVsftpd(dir.filePath("server"), root, port);
    if (!server) {
        std::fprintf(stderr, "vsftpd did not start\n");
        return 1;
    }

    // Every way out stops the server (a killed timeout would leave it running).
    const auto stopServer = qScopeGuard([&server] {
        server->terminate(); // timeout passes it on to vsftpd
        server->waitForFinished(5000);
    });

    CftpApp app;
    CFtpSiteMap sites;
    auto site = std::make_unique<CFtpSiteInfo>();
    site->name = "bench";
    site->address = "127.0.0.1";
    site->port = port;
    site->user = "anonymous";
    site->password = "bench";
    site->passive = 0;
    // The same server, opening at the big folder. The server runs as its launching user, so
    // it never changes its root: absolute paths are the machine's; relative ones start at root.
    auto bigSite = std::make_unique<CFtpSiteInfo>(*site);
    bigSite->name = "big";
    bigSite->remotePath = root + "/" + kBigFolder;
    const QString siteName = site->name;
    const QString bigSiteName = bigSite->name;
    sites.SetAt(siteName, std::move(site));
    sites.SetAt(bigSiteName, std::move(bigSite));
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
            tormise::SortRemoteEntries(snapshot.entries, column, true);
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

    // 3. The pane connects and shows the big folder; lftp and curl list it, in the same
    // (active) mode, their output thrown away.
    list->StartDisconnect();
    if (!waitFor([&] { return !list->HasSession(); })) {
        std::fprintf(stderr, "the pane did not disconnect\n");
        return 1;
    }
    const QString folderUrl = QStringLiteral("ftp://127.0.0.1:%1/%2/").arg(port).arg(kBigFolder);
    const QStringList lftp{"-e", "set ftp:passive-mode off; ls; quit", folderUrl};
    const QStringList curlList{"-s", "-S", "--ftp-port", "127.0.0.1", folderUrl};
    for (const QString& program : {QStringLiteral("lftp"), QStringLiteral("curl")}) {
        // Each peer sees the whole folder.
        QByteArray listing;
        if (!runPeer(program, program == u"lftp" ? lftp : curlList, &listing) || listing.count('\n') != kEntries) {
            std::fprintf(stderr, "%s listed %lld lines of %d\n", qPrintable(program),
                         static_cast<long long>(listing.count('\n')), kEntries);
            return 1;
        }
    }
    std::vector<double> oursShown, lftpShown, curlShown;
    double longestStall = 0;
    for (int round = 0; round < bench::kRounds; ++round) {
        bool folderShown = false;
        Clock::time_point shownAt;
        {
            const PaintWatch watch(list->viewport(), [&] {
                if (!folderShown && list->GetItemCount() == kEntries + 1 && list->GetCurrentPath() == root + "/" + kBigFolder) {
                    folderShown = true;
                    shownAt = Clock::now();
                }
            });
            bench::StallWatch stall;
            stall.start();
            const auto start = Clock::now();
            frame.ConnectToSite("big");
            if (!waitFor([&] { return folderShown; })) {
                std::fprintf(stderr, "round %d: the folder was not shown\n", round + 1);
                return 1;
            }
            stall.stop();
            longestStall = std::max(longestStall, stall.longestMs());
            oursShown.push_back(std::chrono::duration<double>(shownAt - start).count());
        }
        list->StartDisconnect();
        if (!waitFor([&] { return !list->HasSession(); })) {
            std::fprintf(stderr, "the pane did not disconnect\n");
            return 1;
        }

        auto peerStart = Clock::now();
        if (!runPeer("lftp", lftp)) {
            std::fprintf(stderr, "round %d: lftp failed\n", round + 1);
            return 1;
        }
        lftpShown.push_back(std::chrono::duration<double>(Clock::now() - peerStart).count());
        peerStart = Clock::now();
        if (!runPeer("curl", curlList)) {
            std::fprintf(stderr, "round %d: curl failed\n", round + 1);
            return 1;
        }
        curlShown.push_back(std::chrono::duration<double>(Clock::now() - peerStart).count());
    }
    const double oursMedian = bench::median(oursShown);
    const double lftpMedian = bench::median(lftpShown);
    const double curlMedian = bench::median(curlShown);
    std::printf("%d-entry folder, connect and show   ours %7.1f ms   lftp ls %7.1f ms   curl LIST %7.1f ms   "
                "ours/lftp %5.2f   ours/curl %5.2f   longest GUI stall %5.1f ms\n",
                kEntries, oursMedian * 1000, lftpMedian * 1000, curlMedian * 1000, oursMedian / lftpMedian,
                oursMedian / curlMedian, longestStall);

    return 0;
}
