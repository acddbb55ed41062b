// The local pane opening a folder of 20,000 files: the helper reads the folder (names, sizes,
// times, types) and the list shows its rows, beside `ls -l` listing the same folder in the
// same run. Best of three rounds each.
#include "tormise/ftp/LanguageManager.h"
#include "tormise/ftp/LocalFileHelper.h"
#include "tormise/gui/frame/FrameRouter.h"
#include "tormise/gui/panes/LocalDirListCtrl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kFiles = 20000;
constexpr int kRounds = 3;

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

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    static const char* const kExtensions[] = {".html", ".txt", ".png", ".css", ".js", ".xml", ".dat", ""};
    for (int i = 0; i < kFiles; ++i) {
        QFile file(dir.filePath(QStringLiteral("file-%1%2").arg(i, 5, 10, QLatin1Char('0')).arg(kExtensions[i % 8])));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(QByteArray(i % 3000, 'x'));
    }

    CLanguageManager language;
    NoFrame frameSide;
    tormise::FrameRouter frame(frameSide); // no panes
    tormise::LocalFileHelper helper(QStringLiteral("Computer"));
    CLocalDirListCtrl list(helper, language, frame, nullptr);
    list.resize(700, 800);
    list.show();
    QApplication::processEvents();

    double ours = 1e18;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        if (!helper.openPath(dir.path()))
            return 1;
        list.Fill();
        list.viewport()->repaint();
        QApplication::processEvents();
        ours = std::min(ours, ms(t));
        if (list.GetItemCount() != kFiles + 1)
            return 1;
    }

    double peer = 1e18;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        QProcess ls;
        ls.start(QStringLiteral("ls"), {QStringLiteral("-l"), dir.path()});
        if (!ls.waitForFinished(-1))
            return 1;
        const qsizetype lines = ls.readAllStandardOutput().count('\n');
        peer = std::min(peer, ms(t));
        if (lines != kFiles + 1) // the "total" line and one per file
            return 1;
    }

    std::printf("%-34s %12s %12s %8s\n", "open a folder of 20,000 files", "ours (ms)", "ls -l (ms)", "ratio");
    std::printf("%-34s %12.1f %12.1f %8.2f\n", "read, fill and paint / list", ours, peer, ours / peer);
    return 0;
}
