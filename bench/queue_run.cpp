// The transfer queue in the real main frame (offscreen) against vsftpd on 127.0.0.1:
//  - a script of 5,000 Upload lines queued into the queue list and queue.dat;
//  - a run of 1,000 queued uploads of 4 KiB files, each handed to the frame and carried out by
//    the remote pane on the FTP runner, beside curl uploading the same files in one run;
//  - the same jobs through the queue's runner and one session without the window, which shows
//    what the window (its thread hops, log and painting) adds to each job.
// Prints the times, files per second and our figures as a share of curl's.
//
//   bench_queue_run [rounds, default 2]
//
// Each figure is the best of the rounds. curl uses active data connections (see
// bench_ftp_transfer); our session uses the site's passive mode. Before every STOR the session
// asks whether the target is there (SIZE, then the folder's listing, kept for the run).
#include "bench/BenchFtpServer.h"
#include "platform/ProgramFolder.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/ftp/NetBrowser.h"
#include "tormise/ftp/ScriptFile.h"
#include "tormise/ftp/SiteRecords.h"
#include "tormise/ftp/TransferQueue.h"
#include "tormise/gui/app/FtpApp.h"
#include "tormise/gui/frame/MainFrame.h"
#include "tormise/gui/views/QueueListCtrl.h"
#include "tormise/gui/views/QueueView.h"
#include "tormise/gui/views/ScriptListCtrl.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
using namespace benchftp;
constexpr int kScriptLines = 5000;
constexpr int kJobs = 1000;
constexpr int kFileBytes = 4096;

QString fileName(int i)
{
    return QStringLiteral("f%1.bin").arg(i, 4, 10, QLatin1Char('0'));
}

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A pane that shows nothing and is never asked (every target is new).
class QuietHost : public ISessionHost {
public:
    int PaneColour() override { return 16; }
    void LogLine(const QString&, int) override {}
    void ProgressRange(qint64) override {}
    void ProgressPosition(qint64) override {}
    void SpeedText(const QString&) override {}
    void TransferAborted() override {}
    void SetConnecting(bool) override {}
    nsFTP::CFTPClient* OtherPaneClient() override { return nullptr; }
    int AskFileExists(const QString&, const PromptFile&, const PromptFile&) override { return kReplaceSkip; }
    bool AskName(const QString&, const QString&, QString&) override { return false; }
    void ShowMessage(const QString&) override {}
    const CLanguageManager& Language() override { return m_language; }

private:
    CLanguageManager m_language;
};

// The jobs through the queue's runner and one session, no window: seconds, or -1 on failure.
double runWithoutWindow(const CFtpSiteInfo& site, const QStringList& sources, const QString& folder,
                        const QString& siteTable, const QString& queueFile)
{
    TransferQueue queue(queueFile);
    QFile::remove(queueFile);
    (void)queue.load();
    for (const QString& source : sources)
        (void)queue.append({source, folder + u'/' + QFileInfo(source).fileName(), "4 KB", "", QueueEntry::kUploadFlags,
                            site.name, ""},
                           TransferQueue::Save::Later);
    (void)queue.save();
    QuietHost host;
    NetBrowser session(&site, host);
    if (!session.IsConnected())
        return -1;
    QueueRun run = QueueRun::ofAll(queue);
    QueueJobHost jobs;
    jobs.carryOut = [&](const QStringList& fields) {
        queue.finishJob(fields[0], int(session.UploadFile(fields[0], fields[1])) | queueresult::kUpload);
    };
    jobs.skipped = [](const QString&) {};
    const auto start = Clock::now();
    session.SetBatchRunning(true);
    (void)RunQueueJobs(queue, run, siteTable, jobs);
    session.SetBatchRunning(false);
    const double taken = seconds(start);
    return queue.size() == 0 ? taken : -1;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;

    QTemporaryDir dir;
    const QString program = dir.filePath("program");
    const QString root = dir.filePath("root");
    const QString local = dir.filePath("local");
    QDir().mkpath(program);
    QDir().mkpath(local);
    QDir().mkpath(root);
    platform::setProgramFolderOverride(program);
    for (int i = 1; i <= kJobs; ++i)
        writeFile(local + u'/' + fileName(i), QByteArray(kFileBytes, 'q'));

    const quint16 port = freePort();
    const auto server = startVsftpd(dir.filePath("server"), root, port);
    if (!server) {
        std::fprintf(stderr, "vsftpd did not start\n");
        return 1;
    }

    // Whatever way the run ends, vsftpd ends with it (timeout passes the signal on).
    struct StopServer {
        QProcess& process;
        ~StopServer()
        {
            process.terminate();
            process.waitForFinished();
        }
    } stopServer{*server};

    CftpApp app;
    CFtpSiteInfo site;
    site.name = "bench";
    site.address = "127.0.0.1";
    site.port = port;
    site.user = "anonymous";
    site.password = "bench@";
    {
        CFtpSiteMap sites;
        sites.SetAt(QStringLiteral("bench"), std::make_unique<CFtpSiteInfo>(site));
        if (SaveSiteTable(sites, app.m_siteFile) != SiteFileResult::Ok) {
            std::fprintf(stderr, "cannot write the site table\n");
            return 1;
        }
    }
    CMainFrame frame(app);
    frame.resize(1100, 760);
    frame.show();
    CQueueView* view = frame.QueuePane();
    CQueueListCtrl* queue = view->List();

    // 5,000 lines into the queue (to a site that is not stored: this phase only queues).
    QStringList lines;
    for (int i = 1; i <= kScriptLines; ++i)
        lines << QStringLiteral("Upload \"%1/%2\" \"/nowhere\" \"elsewhere\"").arg(local, fileName(i));
    if (!WriteScriptFile(ScriptFilePath("five-thousand"), lines)) {
        std::fprintf(stderr, "cannot write the script\n");
        return 1;
    }
    double bestQueued = 1e300;
    for (int round = 0; round < rounds; ++round) {
        queue->OnCommand(CQueueListCtrl::ID_MENU_QUEUE_CLEAR);
        const auto start = Clock::now();
        (void)view->ScriptList()->RunScript(ScriptFilePath("five-thousand"));
        bestQueued = std::min(bestQueued, seconds(start));
        if (queue->GetItemCount() != kScriptLines) {
            std::fprintf(stderr, "the script queued %d entries\n", queue->GetItemCount());
            return 1;
        }
    }

    // 1,000 uploads run from the queue.
    QStringList uploads;
    for (int i = 1; i <= kJobs; ++i)
        uploads << QStringLiteral("Upload \"%1/%2\" \"%3/up-ours\" \"bench\"").arg(local, fileName(i), root);
    (void)WriteScriptFile(ScriptFilePath("uploads"), uploads);
    const QString url = QStringLiteral("ftp://127.0.0.1:%1").arg(port);
    const QString curlRange = QStringLiteral("%1/f[0001-%2].bin").arg(local).arg(kJobs, 4, 10, QLatin1Char('0'));
    QStringList sources;
    for (int i = 1; i <= kJobs; ++i)
        sources << local + u'/' + fileName(i);
    double bestOurs = 1e300;
    double bestBare = 1e300;
    double bestCurl = 1e300;
    for (int round = 0; round < rounds; ++round) {
        queue->OnCommand(CQueueListCtrl::ID_MENU_QUEUE_CLEAR);
        QDir(root + "/up-ours").removeRecursively();
        QDir(root + "/up-curl").removeRecursively();
        QDir().mkpath(root + "/up-ours");
        QDir().mkpath(root + "/up-curl");
        (void)view->ScriptList()->RunScript(ScriptFilePath("uploads"));
        QEventLoop loop;
        QObject::connect(queue, &CQueueListCtrl::runEnded, &loop, &QEventLoop::quit);
        const auto start = Clock::now();
        if (!queue->RunAll()) {
            std::fprintf(stderr, "the run did not start\n");
            return 1;
        }
        loop.exec();
        bestOurs = std::min(bestOurs, seconds(start));
        const int left = queue->GetItemCount();
        const qsizetype arrived = QDir(root + "/up-ours").entryList(QDir::Files).size();
        if (left != 0 || arrived != kJobs) {
            std::fprintf(stderr, "round %d: %d jobs left, %d files arrived\n", round + 1, left, int(arrived));
            return 1;
        }

        QDir(root + "/up-bare").removeRecursively();
        QDir().mkpath(root + "/up-bare");
        const double bare = runWithoutWindow(site, sources, root + "/up-bare", app.m_siteFile, dir.filePath("bare.dat"));
        if (bare < 0 || QDir(root + "/up-bare").entryList(QDir::Files).size() != kJobs) {
            std::fprintf(stderr, "round %d: the run without the window failed\n", round + 1);
            return 1;
        }
        bestBare = std::min(bestBare, bare);

        const auto curlStart = Clock::now();
        if (!runCurl({"-T", curlRange, url + "/up-curl/"})) {
            std::fprintf(stderr, "curl failed\n");
            return 1;
        }
        bestCurl = std::min(bestCurl, seconds(curlStart));
    }
    std::printf("vsftpd on 127.0.0.1, best of %d rounds\n", rounds);
    std::printf("%-36s %8.3f s   %9.0f lines/s\n", "script of 5000 lines queued", bestQueued, kScriptLines / bestQueued);
    std::printf("%-36s ours %8.1f files/s   curl %8.1f files/s   ours/curl %5.1f %%\n", "queue run 1000 x 4 KiB uploads",
                kJobs / bestOurs, kJobs / bestCurl, 100.0 * bestCurl / bestOurs);
    std::printf("%-36s ours %8.1f files/s   curl %8.1f files/s   ours/curl %5.1f %%\n", "  the same without the window",
                kJobs / bestBare, kJobs / bestCurl, 100.0 * bestCurl / bestBare);
    return 0;
}
