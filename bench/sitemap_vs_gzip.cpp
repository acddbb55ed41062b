// Writes every sitemap output for 50,000 addresses and compresses the same sitemap.xml with
// gzip -6 in the same run; then writes every output for 10,000 addresses to show that the
// writer's time grows in proportion to the count.
#include "quelvar/engine/BuiltInHtmlTemplates.h"
#include "quelvar/engine/SitemapWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

// Each figure is the best of this many runs, so that other work on the machine counts less.
constexpr int kRuns = 7;

// Best of a few runs, in milliseconds.
double bestOf(int runs, const std::function<void()>& work)
{
    // Starting at 1e300 lets the first run's time always replace it. bestOf does not check whether
    // the work succeeded.
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

QList<SitemapRow> rows(int count)
{
    QList<SitemapRow> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append({QStringLiteral("http://www.example.com/section%1/page%2.html?id=%2&view=full").arg(i % 97).arg(i),
                     QStringLiteral("0.%1").arg(i % 9 + 1), QStringLiteral("2026-12-08T09:05:07+00:00"),
                     QStringLiteral("Weekly"), QStringLiteral("Page %1 of the example site").arg(i)});
    return list;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    SitemapSnapshot snapshot;
    snapshot.folderPath = dir.path();
    snapshot.url = QStringLiteral("http://www.example.com/");
    snapshot.fileType = QStringLiteral("15");
    snapshot.style = QStringLiteral("1");
    snapshot.max = QStringLiteral("50000");
    for (int i = 0; i < 4; ++i)
        snapshot.htmlTemplates[size_t(i)] = BuiltInHtmlTemplate(i + 1);
    snapshot.robotsText = QStringLiteral("User-agent: *\r\nDisallow:\r\n");
    snapshot.added = rows(50000);

    bool written = true;
    // WriteSitemapFiles returns the files it could not write. Because of the "&& written", written
    // stays true only while every call of every run returns an empty list.
    const double allOutputs = bestOf(kRuns, [&] { written = WriteSitemapFiles(snapshot).isEmpty() && written; });
    const QString xml = dir.filePath(QStringLiteral("sitemap.xml"));
    // The sizes are those of the files left by the last of the kRuns writes.
    const qint64 xmlBytes = QFile(xml).size();
    const qint64 ourGzBytes = QFile(dir.filePath(QStringLiteral("sitemap.xml.gz"))).size();

    // The copy changes only fileType, so the same 50,000 rows go through the output that is
    // printed as the gz step.
    SitemapSnapshot gzipOnly = snapshot;
    gzipOnly.fileType = QStringLiteral("2");
    const double ourGzip = bestOf(kRuns, [&] { written = WriteSitemapFiles(gzipOnly).isEmpty() && written; });
    // This one check covers both batches of runs, since written carries failures forward.
    if (!written) {
        std::fprintf(stderr, "the sitemap files could not be written\n");
        return 1;
    }

    const QString peerOut = dir.filePath(QStringLiteral("peer.xml.gz"));
    bool peerOk = true;
    // -c sends the output to standard output, which is redirected to peerOut. This leaves
    // sitemap.xml in place for the next run. Each run may take up to 120 seconds.
    const double peerGzip = bestOf(kRuns, [&] {
        QProcess gzip;
        gzip.setStandardOutputFile(peerOut);
        gzip.start(QStringLiteral("gzip"), {QStringLiteral("-6"), QStringLiteral("-c"), xml});
        // Each run overwrites peerOk, so only the last run's outcome is checked below.
        peerOk = gzip.waitForFinished(120000) && gzip.exitCode() == 0;
    });
    if (!peerOk) {
        std::fprintf(stderr, "gzip -6 failed\n");
        return 1;
    }

    std::printf("50,000 addresses, sitemap.xml %lld bytes\n", static_cast<long long>(xmlBytes));
    std::printf("every output (xml, xsl, gz, html, txt, robots): %.1f ms\n", allOutputs);
    std::printf("our gz step (read sitemap.xml, compress, write): %.1f ms, %lld bytes\n", ourGzip,
                static_cast<long long>(ourGzBytes));
    std::printf("gzip -6 of the same sitemap.xml:                 %.1f ms, %lld bytes\n", peerGzip,
                static_cast<long long>(QFile(peerOut).size()));
    std::printf("ratio every output / gzip -6: %.2f\n", allOutputs / peerGzip);
    std::printf("ratio our gz step / gzip -6:  %.2f\n", ourGzip / peerGzip);

    SitemapSnapshot tenth = snapshot;
    // The copy keeps every setting but holds 10,000 rows. Proportional growth gives a ratio near
    // 5, e.g. 500 ms against 100 ms prints 5.00.
    tenth.added = rows(10000);
    const double small = bestOf(kRuns, [&] { written = WriteSitemapFiles(tenth).isEmpty() && written; });
    if (!written) {
        std::fprintf(stderr, "the sitemap files of 10,000 addresses could not be written\n");
        return 1;
    }
    std::printf("every output, 10,000 addresses: %.1f ms\n", small);
    std::printf("every output, 50,000 addresses: %.1f ms\n", allOutputs);
    std::printf("ratio 50,000 / 10,000: %.2f (linear: 5)\n", allOutputs / small);
    return 0;
}
