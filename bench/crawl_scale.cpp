// The crawler's time per page as the site grows: generated sites of 5,000, 20,000 and 50,000
// pages (20 links each) served from memory on 127.0.0.1, each crawled to the end five times
// beside `wget --spider -r -l inf` on the same site, the sizes taking turns in every round.
// Prints for each size the median time per page (wall, the best round beside it, and the crawl
// thread's CPU), wget's, and a digest of the crawler's Deep tables and DeadLink, the same in
// every round; then the growth from the smallest size to the largest.
// On a virtual machine run it under `taskset -c N`: crawler, server and wget then share one
// processor, and the wake-ups between them, which otherwise vary from round to round by more
// than the growth measured, cost the same at every size.
// Arguments: [sizes...] [--no-wget] [--rounds n].
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/SiteCrawler.h"
#include "tests/quelvar/engine/CrawlTableDump.h"

#include "BenchStats.h"
#include "CrawlBench.h"
#include "MemoryHttpServer.h"

#include "tests/support/GeneratedSite.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

struct CrawlRound {
    int pages = 0;
    double usPerPage = 0; // wall
    double cpuUsPerPage = 0; // the crawl thread's
    QByteArray digest; // empty when the tables could not be read
};

CrawlRound crawl(const QString& start, const QString& folder)
{
    CrawlRound round;
    CMyObject run;
    if (!bench::prepareEngineRun(run, start,
                                 QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Template/Template.mdb"),
                                 folder + QStringLiteral("/run.mdb")))
        return round;
    const auto t0 = Clock::now();
    const double cpu0 = bench::cpuSeconds(RUSAGE_THREAD);
    {
        SiteCrawler crawler;
        crawler.Configure(run);
        if (crawler.Open() != crawlcode::kOk)
            return round;
        while (crawler.Step() != 0)
            ++round.pages;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    round.usPerPage = 1e6 * seconds / round.pages;
    round.cpuUsPerPage = 1e6 * (bench::cpuSeconds(RUSAGE_THREAD) - cpu0) / round.pages;
    const QByteArray root = QStringLiteral("%1/").arg(start.section(QLatin1Char('/'), 0, 2)).toUtf8();
    const QByteArray dump = dumpCrawlTables(run.RunDbPath, {root});
    if (!dump.isEmpty())
        round.digest = QCryptographicHash::hash(dump, QCryptographicHash::Sha256).toHex();
    return round;
}

// wget's time per page, 0 when it could not run.
double wgetUsPerPage(const QString& start, const QString& folder)
{
    const QString log = folder + QStringLiteral("/wget.log");
    const QString into = folder + QStringLiteral("/wget");
    QDir(into).removeRecursively();
    QProcess wget;
    const auto t0 = Clock::now();
    wget.start(bench::kWget, bench::wgetSpiderArguments(start, into, log));
    if (!wget.waitForFinished(-1))
        return 0;
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const int pages = bench::wgetSpiderPages(log);
    return pages > 0 ? 1e6 * seconds / double(pages) : 0;
}

double growth(double from, double to)
{
    return from > 0 ? 100.0 * (to / from - 1.0) : 0.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    bool withWget = true;
    int rounds = bench::kRounds;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--no-wget"))
            withWget = false;
        else if (arg == QLatin1String("--rounds") && i + 1 < argc)
            rounds = qMax(1, QString::fromLocal8Bit(argv[++i]).toInt());
        else if (const int size = arg.toInt(); size > 0)
            sizes << size;
        else {
            std::fprintf(stderr, "usage: %s [sizes...] [--no-wget] [--rounds n]\n", argv[0]);
            return 2;
        }
    }
    if (sizes.isEmpty())
        sizes = {5000, 20000, 50000};

    // Every site is served from the start and each round crawls them all in turn, so a change
    // of load on the machine falls on every size alike.
    struct Site {
        std::unique_ptr<MemoryHttpServer> server;
        QString start;
        std::vector<double> wall, cpu, peer;
        QByteArray digest;
        int pages = 0;
    };
    std::vector<Site> sites(size_t(sizes.size()));
    for (qsizetype s = 0; s < sizes.size(); ++s) {
        Site& site = sites[size_t(s)];
        site.server = std::make_unique<MemoryHttpServer>(testsupport::makeGeneratedSite(sizes[s]),
                                                         bench::kPageTime.toString(Qt::RFC2822Date).toLatin1());
        const quint16 port = site.server->start();
        if (port == 0) {
            std::fprintf(stderr, "the memory server did not start\n");
            return 1;
        }
        site.start = QStringLiteral("http://127.0.0.1:%1/index.html").arg(port);
    }
    QTemporaryDir dir;
    for (int round = 0; round < rounds; ++round) {
        for (qsizetype s = 0; s < sizes.size(); ++s) {
            Site& site = sites[size_t(s)];
            const CrawlRound ours = crawl(site.start, dir.path());
            if (ours.digest.isEmpty() || (!site.digest.isEmpty() && ours.digest != site.digest)) {
                std::fprintf(stderr, "%d pages: the crawl failed or its tables differ between rounds\n", sizes[s]);
                return 1;
            }
            site.digest = ours.digest;
            site.pages = ours.pages;
            site.wall.push_back(ours.usPerPage);
            site.cpu.push_back(ours.cpuUsPerPage);
            if (withWget)
                site.peer.push_back(wgetUsPerPage(site.start, dir.path()));
        }
    }
    const auto best = [](const std::vector<double>& values) {
        return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
    };
    for (qsizetype s = 0; s < sizes.size(); ++s) {
        const Site& site = sites[size_t(s)];
        std::printf("%6d pages (%d crawled): crawler %.1f us a page (best %.1f, CPU %.1f)", sizes[s], site.pages,
                    bench::median(site.wall), best(site.wall), bench::median(site.cpu));
        if (withWget)
            std::printf(", wget --spider %.1f us a page (best %.1f)", bench::median(site.peer), best(site.peer));
        std::printf(", tables sha256 %s\n", site.digest.constData());
    }
    if (sizes.size() > 1) {
        const Site& first = sites.front();
        const Site& last = sites.back();
        std::printf("growth %d -> %d pages: crawler %+.1f%% (best %+.1f%%, CPU %+.1f%%)", sizes.first(), sizes.last(),
                    growth(bench::median(first.wall), bench::median(last.wall)), growth(best(first.wall), best(last.wall)),
                    growth(bench::median(first.cpu), bench::median(last.cpu)));
        if (withWget)
            std::printf(", wget %+.1f%% (best %+.1f%%)", growth(bench::median(first.peer), bench::median(last.peer)),
                        growth(best(first.peer), best(last.peer)));
        std::printf("\n");
    }
    return 0;
}
