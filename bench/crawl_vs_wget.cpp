// Crawls a generated site of 5,000 pages (about 20 links each) served by lighttpd on
// 127.0.0.1 to the end three ways in the same run, alternating, bench::kRounds rounds each:
// through Quelvar's crawl-run page (offscreen, its log receiving every line as in the
// program), with the crawl engine alone, and with `wget --spider -r -l inf`. Prints the
// medians of pages per second of each and their ratios, the longest stall of the GUI thread
// during the crawl through the page, the CPU a page of the engine and of the page's crawl (and
// the GUI thread's part of it: on a busy machine it is taken from the crawl), the engine's
// time per page and peak memory, and a digest of the crawler's Deep tables and DeadLink,
// which must not change between builds (the crawl through the page must leave the same tables).
// Arguments: [pages] [links per page] [--no-wget] [--no-window] [--rounds n] [--memory-server]
// [--dump file].
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/SiteCrawler.h"
#include "quelvar/engine/TextHelpers.h"
#include "quelvar/gui/pages/DlgMainCRun.h"
#include "tests/quelvar/engine/CrawlTableDump.h"

#include "BenchStats.h"
#include "CrawlBench.h"
#include "MemoryHttpServer.h"

#include "platform/Clock.h"
#include "skin/Artwork.h"
#include "skin/NButtonEx.h"
#include "tests/support/GeneratedSite.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

using Clock = std::chrono::steady_clock;
int pageCount = testsupport::kGeneratedSitePages;
int linksPerPage = testsupport::kGeneratedSiteLinksPerPage;

quint16 freePort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

// posix_spawn, not fork: a forked copy of this process would count in the child's peak memory.
pid_t spawn(const QStringList& args, const QString& quietTo)
{
    const QByteArray out = quietTo.toLocal8Bit();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<QByteArray> bytes;
    for (const QString& a : args)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool waitForPort(quint16 port)
{
    for (int i = 0; i < 200; ++i) {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(s);
        if (ok)
            return true;
        usleep(25000);
    }
    return false;
}

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A running child's peak memory in its own address space. (Its rusage would also count this
// process's memory, which it held until it became the peer tool.)
long childPeakKb(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

struct EngineCrawl {
    int pages = 0;
    double seconds = 0;
    double cpuSeconds = 0; // of the crawling thread
    std::vector<double> sliceUs; // time per page of each further kSlice pages
    QByteArray dump;
};

constexpr int kSlice = 5000;

// The crawl engine alone, on this thread, on a fresh copy of the template; null pages on failure.
EngineCrawl crawlWithEngine(const QString& start, const QString& templatePath, const QString& dbPath,
                            const QByteArray& root)
{
    EngineCrawl result;
    CMyObject run;
    if (!bench::prepareEngineRun(run, start, templatePath, dbPath)) {
        std::fprintf(stderr, "no template at %s\n", qPrintable(templatePath));
        return result;
    }
    std::vector<Clock::time_point> sliceEnds; // when each further kSlice pages were crawled
    const auto t0 = Clock::now();
    const double cpu0 = bench::cpuSeconds(RUSAGE_THREAD);
    {
        SiteCrawler crawler;
        crawler.Configure(run);
        if (crawler.Open() != 0) {
            std::fprintf(stderr, "cannot open the run database\n");
            return result;
        }
        int pages = 0;
        while (crawler.Step() != 0)
            if (++pages % kSlice == 0)
                sliceEnds.push_back(Clock::now());
        result.pages = pages;
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    result.cpuSeconds = bench::cpuSeconds(RUSAGE_THREAD) - cpu0;
    for (size_t i = 0; i < sliceEnds.size(); ++i)
        result.sliceUs.push_back(1e6 / kSlice * std::chrono::duration<double>(sliceEnds[i] - (i ? sliceEnds[i - 1] : t0)).count());
    result.dump = dumpCrawlTables(run.RunDbPath, {root});
    return result;
}

struct WindowCrawl {
    bool ok = false;
    double seconds = 0;
    double stallMs = 0;
    double guiCpuSeconds = 0;
    double cpuSeconds = 0; // of the process: the crawl's worker, the GUI thread and the rest
    QByteArray dump;
};

// The crawl as a person starts it on the crawl-run page, timed until the page shows the run
// finished: every log line, the run's end and its buttons taken in.
WindowCrawl crawlThroughWindow(const QString& start, const QString& templatePath, const QString& projectFolder,
                               const QByteArray& root)
{
    WindowCrawl result;
    CMyObject project;
    project.Kind = CMyObject::ProjectNode;
    project.Name = QStringLiteral("bench");
    project.FolderPath = projectFolder;
    project.URL = start;
    project.Deepth = QStringLiteral("5");
    project.Count = QStringLiteral("10000000");
    project.TemplateDbPath = templatePath;
    SiteCrawler crawler; // the interactive crawler, which keeps the run's database for the results page
    CDlgMainCRun page(nullptr, &crawler);
    page.resize(960, 640);
    page.show();
    QCoreApplication::processEvents();
    bench::StallWatch stalls;
    stalls.start();
    const auto t0 = Clock::now();
    const double guiCpu0 = bench::cpuSeconds(RUSAGE_THREAD);
    const double cpu0 = bench::cpuSeconds(RUSAGE_SELF);
    (void)page.Start(&project); // always 1
    while (page.isRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    page.WaitForRun(); // its last report is posted
    QCoreApplication::sendPostedEvents();
    result.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    result.guiCpuSeconds = bench::cpuSeconds(RUSAGE_THREAD) - guiCpu0;
    result.cpuSeconds = bench::cpuSeconds(RUSAGE_SELF) - cpu0;
    stalls.stop();
    result.stallMs = stalls.longestMs();
    if (page.stopButton()->isEnabled() || !page.nextButton()->isEnabled()) {
        std::fprintf(stderr, "the page did not show the run finished\n");
        return result;
    }
    QDirIterator files(projectFolder, {QStringLiteral("*.mdb")}, QDir::Files, QDirIterator::Subdirectories);
    if (files.hasNext())
        result.dump = dumpCrawlTables(files.next(), {root});
    result.ok = !result.dump.isEmpty();
    return result;
}

struct WgetCrawl {
    int pages = 0;
    double seconds = 0;
    long peakKb = 0;
    int exitCode = 0;
};

WgetCrawl crawlWithWget(const QString& start, const QString& folder)
{
    WgetCrawl result;
    const QString wgetLog = folder + QStringLiteral("/wget.log");
    const QString wgetDir = folder + QStringLiteral("/wget");
    QDir().mkpath(wgetDir);
    const auto t1 = Clock::now();
    const pid_t wget = spawn(QStringList{bench::kWget} + bench::wgetSpiderArguments(start, wgetDir, wgetLog),
                             folder + QStringLiteral("/wget.out"));
    int status = 0;
    while (waitpid(wget, &status, WNOHANG) == 0) {
        result.peakKb = std::max(result.peakKb, childPeakKb(wget));
        usleep(2000);
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - t1).count();
    result.exitCode = WEXITSTATUS(status);
    result.pages = bench::wgetSpiderPages(wgetLog);
    return result;
}

QByteArray digest(const QByteArray& dump)
{
    return QCryptographicHash::hash(dump, QCryptographicHash::Sha256).toHex();
}

} // namespace

int main(int argc, char** argv)
{
    platform::settleTimeZone(); // as the program does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    skin::setArtworkProgram(artwork::Program::Quelvar);
    QStringList numbers;
    bool withWget = true;
    bool withWindow = true;
    bool useMemoryServer = false;
    int rounds = bench::kRounds;
    QString dumpFile;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--no-wget"))
            withWget = false;
        else if (arg == QLatin1String("--no-window"))
            withWindow = false;
        else if (arg == QLatin1String("--memory-server"))
            useMemoryServer = true;
        else if (arg == QLatin1String("--rounds") && i + 1 < argc)
            rounds = QString::fromLocal8Bit(argv[++i]).toInt();
        else if (arg == QLatin1String("--dump") && i + 1 < argc)
            dumpFile = QString::fromLocal8Bit(argv[++i]);
        else
            numbers << arg;
    }
    if (numbers.size() > 0)
        pageCount = numbers[0].toInt();
    if (numbers.size() > 1)
        linksPerPage = numbers[1].toInt();
    if (pageCount < 1 || linksPerPage < 1 || rounds < 1) {
        std::fprintf(stderr,
                     "usage: %s [pages] [links per page] [--no-wget] [--no-window] [--rounds n] [--memory-server] "
                     "[--dump file]\n",
                     argv[0]);
        return 2;
    }
    QTemporaryDir dir;
    const QHash<QByteArray, QByteArray> pages = testsupport::makeGeneratedSite(pageCount, linksPerPage);
    quint16 port = 0;
    pid_t server = 0; // lighttpd
    std::unique_ptr<MemoryHttpServer> memoryServer;
    if (useMemoryServer) {
        memoryServer = std::make_unique<MemoryHttpServer>(pages, bench::kPageTime.toString(Qt::RFC2822Date).toLatin1());
        port = memoryServer->start();
        if (port == 0) {
            std::fprintf(stderr, "the memory server did not start\n");
            return 1;
        }
    } else {
        const QString root = dir.filePath(QStringLiteral("site"));
        QDir().mkpath(root);
        if (!testsupport::writeGeneratedSite(root, pages, bench::kPageTime)) {
            std::fprintf(stderr, "cannot write the site\n");
            return 1;
        }
        port = freePort();
        const QString conf = dir.filePath(QStringLiteral("lighttpd.conf"));
        QFile c(conf);
        c.open(QIODevice::WriteOnly);
        c.write(QStringLiteral("server.document-root = \"%1\"\nserver.bind = \"127.0.0.1\"\nserver.port = %2\n"
                               "mimetype.assign = (\".html\" => \"text/html\")\nindex-file.names = (\"index.html\")\n")
                    .arg(root)
                    .arg(port)
                    .toUtf8());
        c.close();
        server = spawn({QStringLiteral("/usr/sbin/lighttpd"), QStringLiteral("-D"), QStringLiteral("-f"), conf},
                       dir.filePath(QStringLiteral("lighttpd.out")));
        if (!waitForPort(port)) {
            std::fprintf(stderr, "lighttpd did not start\n");
            kill(server, SIGTERM);
            return 1;
        }
    }
    const auto stopServer = [&] {
        if (memoryServer)
            memoryServer->stop();
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    };
    const QString start = QStringLiteral("http://127.0.0.1:%1/index.html").arg(port);
    // Written without the server's port, which changes from run to run.
    const QByteArray root = QStringLiteral("http://127.0.0.1:%1/").arg(port).toUtf8();
    const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    const QString templatePath = bin + QStringLiteral("/Template/Template.mdb");
    const QString language = bin + QStringLiteral("/Language/English.ini"); // the log's texts
    if (withWindow && !QFile::exists(language)) {
        std::fprintf(stderr, "no language file at %s (build the target runtime_files)\n", qPrintable(language));
        stopServer();
        return 1;
    }
    g_LanguageFile.set(language);

    std::vector<double> engineRates, engineUsPerPage, engineCpuUs, windowRates, windowGuiCpuUs, windowCpuUs, stalls,
        wgetRates;
    std::vector<std::vector<double>> sliceUs;
    QByteArray dump;
    QByteArray windowDump;
    int enginePages = 0;
    int wgetPages = 0;
    long enginePeak = 0;
    long wgetPeak = 0;
    int wgetExit = 0;
    const long before = peakKb();
    const auto runEngine = [&](int round) {
        const EngineCrawl crawl = crawlWithEngine(start, templatePath, dir.filePath(QStringLiteral("engine%1.mdb").arg(round)), root);
        if (crawl.pages == 0)
            return false;
        if (round == 0) {
            enginePeak = peakKb(); // before the page's crawl, which comes after it in the first round
            dump = crawl.dump;
        } else if (crawl.dump != dump) {
            std::fprintf(stderr, "round %d: the engine's tables differ from the first round's\n", round + 1);
        }
        enginePages = crawl.pages;
        engineRates.push_back(crawl.pages / crawl.seconds);
        engineUsPerPage.push_back(1e6 * crawl.seconds / crawl.pages);
        engineCpuUs.push_back(1e6 * crawl.cpuSeconds / crawl.pages);
        sliceUs.resize(std::max(sliceUs.size(), crawl.sliceUs.size()));
        for (size_t i = 0; i < crawl.sliceUs.size(); ++i)
            sliceUs[i].push_back(crawl.sliceUs[i]);
        return true;
    };
    const auto runWindow = [&](int round) {
        const WindowCrawl crawl = crawlThroughWindow(start, templatePath, dir.filePath(QStringLiteral("window%1").arg(round)), root);
        if (!crawl.ok)
            return false;
        windowDump = crawl.dump;
        windowRates.push_back(enginePages / crawl.seconds);
        windowGuiCpuUs.push_back(1e6 * crawl.guiCpuSeconds / enginePages);
        windowCpuUs.push_back(1e6 * crawl.cpuSeconds / enginePages);
        stalls.push_back(crawl.stallMs);
        return true;
    };
    const auto runWget = [&](int round) {
        const WgetCrawl crawl = crawlWithWget(start, dir.filePath(QStringLiteral("wget%1").arg(round)));
        wgetPages = crawl.pages;
        wgetPeak = std::max(wgetPeak, crawl.peakKb);
        wgetExit = crawl.exitCode;
        wgetRates.push_back(crawl.seconds > 0 ? crawl.pages / crawl.seconds : 0.0);
    };
    // Alternating: the engine first in even rounds, last in odd ones, the page between.
    for (int round = 0; round < rounds; ++round) {
        const bool engineFirst = round % 2 == 0;
        if (engineFirst && !runEngine(round)) {
            stopServer();
            return 1;
        }
        if (!engineFirst && withWget)
            runWget(round);
        if (withWindow && !runWindow(round)) {
            stopServer();
            return 1;
        }
        if (!engineFirst && !runEngine(round)) {
            stopServer();
            return 1;
        }
        if (engineFirst && withWget)
            runWget(round);
    }
    stopServer();

    if (!dumpFile.isEmpty()) {
        QFile out(dumpFile);
        if (!out.open(QIODevice::WriteOnly) || out.write(dump) != dump.size())
            std::fprintf(stderr, "cannot write %s\n", qPrintable(dumpFile));
    }
    const double engineRate = bench::median(engineRates);
    std::printf("site: %d pages, %d links each, %s on 127.0.0.1; medians of %d rounds\n", pageCount + 1, linksPerPage,
                useMemoryServer ? "a server from memory" : "lighttpd", rounds);
    std::printf("crawler: %d pages = %.0f pages/s, %.1f us a page, peak memory %ld KiB (%ld KiB before the crawl)\n",
                enginePages, engineRate, bench::median(engineUsPerPage), enginePeak, before);
    std::printf("crawler thread: %.1f us of CPU a page\n", bench::median(engineCpuUs));
    if (sliceUs.size() > 1) {
        std::printf("time per page by %d pages:", kSlice);
        for (const std::vector<double>& slice : sliceUs)
            std::printf(" %.1f", bench::median(slice));
        std::printf(" us\n");
    }
    std::printf("tables: %lld bytes, sha256 %s\n", qlonglong(dump.size()), digest(dump).constData());
    const double windowRate = bench::median(windowRates);
    if (withWindow) {
        std::printf("crawl-run page: %.0f pages/s, longest GUI stall %.1f ms (median %.1f ms); tables %s\n", windowRate,
                    *std::max_element(stalls.begin(), stalls.end()), bench::median(stalls),
                    windowDump == dump ? "the same" : "DIFFERENT");
        std::printf("crawl-run page: %.1f us of CPU a page in all, %.1f us of it on the GUI thread\n",
                    bench::median(windowCpuUs), bench::median(windowGuiCpuUs));
        std::printf("ratio page / engine: %.2f\n", windowRate / engineRate);
    }
    if (withWget) {
        const double wgetRate = bench::median(wgetRates);
        std::printf("wget --spider -r -l inf: %d pages = %.0f pages/s, peak memory %ld KiB (exit %d)\n", wgetPages,
                    wgetRate, wgetPeak, wgetExit);
        std::printf("ratio crawler / wget: %.2f\n", wgetRate > 0 ? engineRate / wgetRate : 0.0);
        if (withWindow)
            std::printf("ratio page / wget: %.2f\n", wgetRate > 0 ? windowRate / wgetRate : 0.0);
    }
    return windowDump.isEmpty() || windowDump == dump ? 0 : 1;
}
