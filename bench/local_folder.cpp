// The local pane opening a folder of 20,000 files: the helper reads the folder (names, sizes,
// times, types) and the list shows its rows, beside `ls -l` listing the same folder in the
// same run, alternating; medians of bench::kRounds rounds and the longest GUI-thread stall.
// An argument names a folder to list instead of the one made here.
#include "bench/BenchStats.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/ftp/LocalFileHelper.h"
#include "tormise/gui/frame/FrameRouter.h"
#include "tormise/gui/panes/LocalDirListCtrl.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kFiles = 20000;

// Nobody else in this run: every question to the frame has no answer.
class NoFrame : public tormise::IFrameSide {
public:
    void ProgressBegin(qint64) override {}
    void ProgressPosition(qint64) override {}
    void ProgressEnd() override {}
    void ShowSpeed(const QString&) override {}
    void StoreRatios() override {}
    void RebuildQuickConnectMenu() override {}
};

double ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

bool makeFiles(const QString& folder)
{
    static const char* const kExtensions[] = {".html", ".txt", ".png", ".css", ".js", ".xml", ".dat", ""};
    for (int i = 0; i < kFiles; ++i) {
        QFile file(QDir(folder).filePath(QStringLiteral("file-%1%2").arg(i, 5, 10, QLatin1Char('0')).arg(kExtensions[i % 8])));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QByteArray(i % 3000, 'x'));
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QTemporaryDir made;
    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : made.path();
    if (argc <= 1 && (!made.isValid() || !makeFiles(folder)))
        return 1;
    folder = QDir(folder).absolutePath();
    const qsizetype entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size();

    CLanguageManager language;
    NoFrame frameSide;
    tormise::FrameRouter frame(frameSide); // no panes
    tormise::LocalFileHelper helper(QStringLiteral("Computer"));
    CLocalDirListCtrl list(helper, language, frame, nullptr);
    list.resize(700, 800);
    list.show();
    QApplication::processEvents();

    std::vector<double> ours;
    std::vector<double> peer;
    bench::StallWatch stalls;
    for (int round = 0; round < bench::kRounds; ++round) {
        stalls.start();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        if (!helper.openPath(folder))
            return 1;
        list.Fill();
        list.viewport()->repaint();
        QApplication::processEvents();
        ours.push_back(ms(t));
        stalls.stop();
        if (list.GetItemCount() != entries + 1) // the parent row and one per entry
            return 1;

        // Waiting for ls blocks the GUI thread on purpose: no stall of ours.
        t.start();
        QProcess ls;
        ls.start(QStringLiteral("ls"), {QStringLiteral("-l"), folder});
        if (!ls.waitForFinished(-1))
            return 1;
        const qsizetype lines = ls.readAllStandardOutput().count('\n');
        peer.push_back(ms(t));
        if (lines != entries + 1) // the "total" line and one per entry
            return 1;
    }

    const double oursMs = bench::median(ours);
    const double peerMs = bench::median(peer);
    std::printf("open a folder of %lld entries, median of %d\n", static_cast<long long>(entries), bench::kRounds);
    std::printf("%-30s %12s %12s %8s %16s\n", "", "ours (ms)", "ls -l (ms)", "ratio", "GUI stall (ms)");
    std::printf("%-30s %12.1f %12.1f %8.2f %16.1f\n", "read, fill and paint / list", oursMs, peerMs, oursMs / peerMs,
                stalls.longestMs());
    return 0;
}
