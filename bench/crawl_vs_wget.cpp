// Crawls a generated site of 5,000 pages (about 20 links each) served by lighttpd on
// 127.0.0.1 to the end, and in the same run lets `wget --spider -r -l inf` walk the same
// site. Prints pages per second of both, the ratio, the time per page, the peak memory of each
// and a digest of the crawler's Deep tables and DeadLink, which must not change between builds.
// Arguments: [pages] [links per page] [--no-wget] [--memory-server] [--dump file].
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/SiteCrawler.h"
#include "tests/quelvar/engine/CrawlTableDump.h"

#include "MemoryHttpServer.h"

#include "tests/support/GeneratedSite.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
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
// Every page carries this time, so the page times the crawler stores are the same in each run.
const QDateTime kPageTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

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

// CPU time of the calling thread, in seconds: unlike the wall time, not stretched by other
// programs on a busy machine.
double threadCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList numbers;
    bool withWget = true;
    bool useMemoryServer = false;
    QString dumpFile;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--no-wget"))
            withWget = false;
        else if (arg == QLatin1String("--memory-server"))
            useMemoryServer = true;
        else if (arg == QLatin1String("--dump") && i + 1 < argc)
            dumpFile = QString::fromLocal8Bit(argv[++i]);
        else
            numbers << arg;
    }
    if (numbers.size() > 0)
        pageCount = numbers[0].toInt();
    if (numbers.size() > 1)
        linksPerPage = numbers[1].toInt();
    if (pageCount < 1 || linksPerPage < 1) {
        std::fprintf(stderr, "usage: %s [pages] [links per page] [--no-wget] [--memory-server] [--dump file]\n", argv[0]);
        return 2;
    }
    QTemporaryDir dir;
    const QHash<QByteArray, QByteArray> pages = testsupport::makeGeneratedSite(pageCount, linksPerPage);
    quint16 port = 0;
    pid_t server = 0; // lighttpd
    std::unique_ptr<MemoryHttpServer> memoryServer;
    if (useMemoryServer) {
        memoryServer = std::make_unique<MemoryHttpServer>(pages, kPageTime.toString(Qt::RFC2822Date).toLatin1());
        port = memoryServer->start();
        if (port == 0) {
            std::fprintf(stderr, "the memory server did not start\n");
            return 1;
        }
    } else {
        const QString root = dir.filePath(QStringLiteral("site"));
        QDir().mkpath(root);
        if (!testsupport::writeGeneratedSite(root, pages, kPageTime)) {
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

    // Our crawler, on a fresh copy of the template.
    CMyObject run;
    run.Kind = CMyObject::RunNode;
    run.URL = start;
    run.Deepth = QStringLiteral("5");
    run.Count = QStringLiteral("10000000"); // the site, not the URL limit, ends the crawl
    run.RunDbPath = dir.filePath(QStringLiteral("run.mdb"));
    const QString templatePath = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Template/Template.mdb");
    if (!QFile::copy(templatePath, run.RunDbPath)) {
        std::fprintf(stderr, "no template at %s\n", qPrintable(templatePath));
        stopServer();
        return 1;
    }
    const long before = peakKb();
    int ourPages = 0;
    constexpr int kSlice = 5000;
    std::vector<Clock::time_point> sliceEnds; // when each further kSlice pages were crawled
    const auto t0 = Clock::now();
    const double cpu0 = threadCpuSeconds();
    {
        SiteCrawler crawler;
        crawler.Configure(run);
        if (crawler.Open() != 0) {
            std::fprintf(stderr, "cannot open the run database\n");
            stopServer();
            return 1;
        }
        while (crawler.Step() != 0)
            if (++ourPages % kSlice == 0)
                sliceEnds.push_back(Clock::now());
    }
    const double ourSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const double ourCpu = threadCpuSeconds() - cpu0;
    const long ourPeak = peakKb();
    // Written without the server's port, which changes from run to run.
    const QByteArray dump = dumpCrawlTables(run.RunDbPath, {QStringLiteral("http://127.0.0.1:%1/").arg(port).toUtf8()});
    if (!dumpFile.isEmpty()) {
        QFile out(dumpFile);
        if (!out.open(QIODevice::WriteOnly) || out.write(dump) != dump.size())
            std::fprintf(stderr, "cannot write %s\n", qPrintable(dumpFile));
    }
    std::printf("site: %d pages, %d links each, %s on 127.0.0.1\n", pageCount + 1, linksPerPage,
                useMemoryServer ? "a server from memory" : "lighttpd");
    std::printf("crawler: %d pages in %.2f s = %.0f pages/s, %.1f us a page, peak memory %ld KiB (%ld KiB before the crawl)\n",
                ourPages, ourSeconds, ourPages / ourSeconds, 1e6 * ourSeconds / ourPages, ourPeak, before);
    std::printf("crawler thread: %.1f us of CPU a page\n", 1e6 * ourCpu / ourPages);
    if (sliceEnds.size() > 1) {
        std::printf("time per page by %d pages:", kSlice);
        for (size_t i = 0; i < sliceEnds.size(); ++i)
            std::printf(" %.1f", 1e6 / kSlice
                                     * std::chrono::duration<double>(sliceEnds[i] - (i ? sliceEnds[i - 1] : t0)).count());
        std::printf(" us\n");
    }
    std::printf("tables: %lld bytes, sha256 %s\n", qlonglong(dump.size()),
                QCryptographicHash::hash(dump, QCryptographicHash::Sha256).toHex().constData());
    if (!withWget) {
        stopServer();
        return 0;
    }

    // wget on the same site, in the same run.
    const QString wgetLog = dir.filePath(QStringLiteral("wget.log"));
    const QString wgetDir = dir.filePath(QStringLiteral("wget"));
    QDir().mkpath(wgetDir);
    const auto t1 = Clock::now();
    const pid_t wget = spawn({QStringLiteral("/usr/bin/wget"), QStringLiteral("--spider"), QStringLiteral("-r"),
                              QStringLiteral("-l"), QStringLiteral("inf"), QStringLiteral("-e"),
                              QStringLiteral("robots=off"), QStringLiteral("-P"), wgetDir, QStringLiteral("-o"),
                              wgetLog, start},
                             dir.filePath(QStringLiteral("wget.out")));
    int status = 0;
    long wgetPeak = 0;
    while (waitpid(wget, &status, WNOHANG) == 0) {
        wgetPeak = std::max(wgetPeak, childPeakKb(wget));
        usleep(2000);
    }
    const double wgetSeconds = std::chrono::duration<double>(Clock::now() - t1).count();
    stopServer();

    QFile log(wgetLog);
    log.open(QIODevice::ReadOnly);
    const QByteArray text = log.readAll();
    const int wgetPages = int(text.count("200 OK")) / 2; // --spider asks HEAD, then GET, per page

    const double ourRate = ourPages / ourSeconds;
    const double wgetRate = wgetPages / wgetSeconds;
    std::printf("wget --spider -r -l inf: %d pages in %.2f s = %.0f pages/s, peak memory %ld KiB (exit %d)\n",
                wgetPages, wgetSeconds, wgetRate, wgetPeak, WEXITSTATUS(status));
    std::printf("ratio crawler / wget: %.2f\n", wgetRate > 0 ? ourRate / wgetRate : 0.0);
    return 0;
}
