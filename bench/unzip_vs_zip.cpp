// Unpacking speed of the updater's zip layer beside Info-ZIP's unzip, on the same archives
// in the same run: one large entry (MB/s) and many small ones (entries/s, and whether the
// time per entry stays flat as the count grows). The goal is at least 0.9 of unzip's speed
// on each. Everything lives under /tmp and is removed.
#include "update/core/ZipArchive.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <sys/resource.h>

using namespace update;

namespace {

bool run(const QString& program, const QStringList& arguments, const QString& folder = {})
{
    // An empty folder leaves the child in the current directory.
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // Failure covers a process that could not finish as well as a non-zero exit, and prints the
    // program's standard error.
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     process.readAllStandardError().constData());
        return false;
    }
    return true;
}

// Text-like data that deflates about as well as program files do.
void writeSample(const QString& path, qint64 size)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The fixed seed makes every run write the same bytes, so both extractors see the same archive
    // from run to run.
    QRandomGenerator random(42);
    QByteArray chunk;
    while (file.size() < size) {
        chunk.clear();
        // Each chunk grows a little past 1 MiB. The final write is trimmed to size - file.size(),
        // so the file ends exactly at size.
        while (chunk.size() < (1 << 20))
            chunk += "entry " + QByteArray::number(random.bounded(1000000)) + " value "
                     + QByteArray::number(random.generate(), 16) + "\n";
        file.write(chunk.left(qMin<qint64>(chunk.size(), size - file.size())));
    }
}

bool ourExtract(const QString& zipPath, const QString& out)
{
    // A null handle means the archive could not be opened, and nothing has been extracted.
    ZipHandle* zip = OpenZipArchive(ZipTarget::fromFileName(zipPath), out);
    if (!zip)
        return false;
    ZipEntryInfo count;
    // Index -1 asks for whole-archive information, and the loop takes its index field as the
    // number of entries.
    bool ok = GetZipEntry(zip, -1, count) == ZipOk;
    for (int i = 0; i < count.index; ++i) {
        ZipEntryInfo info;
        // Each entry goes to out/name. ok accumulates, so one failure makes the result false, but
        // later entries are still tried and the archive is still closed.
        ok = GetZipEntry(zip, i, info) == ZipOk
             && ExtractZipEntry(zip, i, ZipTarget::fromFileName(out + "/" + info.name)) == ZipOk
             && ok;
    }
    return CloseZipArchive(zip) == ZipOk && ok;
}

// Best of three, each into an emptied folder.
double bestSeconds(const std::function<bool(const QString&)>& extract, const QString& out)
{
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        // Every round starts in a removed and re-created folder, so files from an earlier round
        // never change the work. The first failure returns -1 at once.
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        QElapsedTimer timer;
        timer.start();
        if (!extract(out)) {
            std::fprintf(stderr, "extraction failed\n");
            return -1;
        }
        best = qMin(best, timer.nsecsElapsed() / 1e9);
    }
    QDir(out).removeRecursively();
    return best;
}

// Returns (ours, unzip) best times in seconds, extracting into work/ours and work/unzip
// respectively.
std::pair<double, double> compare(const QString& zipPath, const QString& work)
{
    const double ours = bestSeconds([&](const QString& out) { return ourExtract(zipPath, out); },
                                    work + "/ours");
    const double theirs = bestSeconds(
        [&](const QString& out) { return run("unzip", {"-q", "-o", zipPath, "-d", out}); },
        work + "/unzip");
    return {ours, theirs};
}

const char* verdict(double ours, double theirs)
{
    // Speed is time inverted, so the ratio is theirs / ours. Ours 2.0 s against unzip 1.9 s gives
    // 0.95, which meets the goal; against 1.7 s it gives 0.85 and the note is printed.
    return theirs / ours >= 0.9 ? "" : " (below the goal of 0.9)";
}

long peakKb(int who)
{
    // ru_maxrss is in kilobytes on Linux. For RUSAGE_CHILDREN it is the largest single waited-for
    // child, not a sum.
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main()
{
    QTemporaryDir work(QDir::tempPath() + "/unzip-bench-XXXXXX");
    // The bench writes and deletes hundreds of megabytes, so it refuses to run anywhere but under
    // /tmp.
    if (!work.isValid() || !work.path().startsWith("/tmp/")) {
        std::fprintf(stderr, "no folder under /tmp\n");
        return 1;
    }
    const QString w = work.path();

    // 512 << 20 is 536,870,912 bytes, which is why 512 divided by seconds is printed as MB/s.
    constexpr qint64 kLarge = qint64(512) << 20;
    writeSample(w + "/large.dat", kLarge);
    // Running zip inside w stores the entry as large.dat without a folder. -1 picks zip's fastest
    // compression level.
    if (!run("zip", {"-q", "-1", w + "/large.zip", "large.dat"}, w))
        return 1;
    QFile::remove(w + "/large.dat");
    const auto [oursLarge, unzipLarge] = compare(w + "/large.zip", w);
    std::printf("one 512 MB entry (%.0f MB packed): ours %.2f s = %.0f MB/s, unzip %.2f s = "
                "%.0f MB/s, speed ours/unzip %.2f%s\n",
                QFileInfo(w + "/large.zip").size() / 1048576.0, oursLarge, 512 / oursLarge,
                unzipLarge, 512 / unzipLarge, unzipLarge / oursLarge, verdict(oursLarge, unzipLarge));
    QFile::remove(w + "/large.zip");

    QRandomGenerator random(7);
    double perEntryFirst = 0;
    // There are 500 files per folder, so 5,000 files make 10 folders d0 to d9.
    for (int count : {5000, 10000, 20000}) {
        const QString tree = w + "/small" + QString::number(count);
        for (int i = 0; i < count; ++i) {
            const QString folder = tree + "/d" + QString::number(i / 500);
            if (i % 500 == 0)
                QDir().mkpath(folder);
            QFile file(folder + "/f" + QString::number(i) + ".txt");
            file.open(QIODevice::WriteOnly);
            // Each file gets 10 to 69 lines, since bounded(60) yields 0 to 59.
            const int lines = 10 + random.bounded(60);
            for (int line = 0; line < lines; ++line)
                file.write("item " + QByteArray::number(random.bounded(100000)) + "\n");
        }
        const QString zipPath = w + "/small" + QString::number(count) + ".zip";
        // Zipping "." from inside tree makes the entry names relative to tree.
        if (!run("zip", {"-q", "-r", zipPath, "."}, tree))
            return 1;
        QDir(tree).removeRecursively();
        const auto [ours, theirs] = compare(zipPath, w);
        // For example, 5,000 files plus 10 folders gives 5,010 entries. ours / entries * 1e6 is
        // microseconds per entry.
        const int entries = count + count / 500; // files and their folders
        const double perEntry = ours / entries * 1e6;
        // The first size is the baseline, so a printed multiple near 1 at the larger sizes means
        // the time per entry stayed flat.
        if (perEntryFirst == 0)
            perEntryFirst = perEntry;
        std::printf("%d small entries: ours %.2f s = %.0f entries/s (%.1f us each, x%.2f of the "
                    "first size), unzip %.2f s = %.0f entries/s, speed ours/unzip %.2f%s\n",
                    entries, ours, entries / ours, perEntry, perEntry / perEntryFirst, theirs,
                    entries / theirs, theirs / ours, verdict(ours, theirs));
        QFile::remove(zipPath);
    }
    std::printf("peak memory: ours %ld KB (whole process), largest zip or unzip child %ld KB\n", peakKb(RUSAGE_SELF),
                peakKb(RUSAGE_CHILDREN));
    return 0;
}
