// The protocol log under load: four threads log 100,000 lines into the shown log pane. Measured:
// the time until every line has reached the list and the pane has painted, and the longest
// the window's thread went without running its 1 ms timer (a stall the person would feel).
// Beside it, in the same run, the same four threads write the same lines to a file.
#include "platform/ProgramFolder.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/ftp/ProtocolLog.h"
#include "tormise/gui/views/InfoListBox.h"
#include "tormise/gui/views/InfoLogModel.h"
#include "tormise/gui/views/InformationView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 4;
constexpr int kPerThread = 25000;
constexpr int kLines = kThreads * kPerThread;

QString message(int thread, int i)
{
    return QStringLiteral("200 Command okay. (thread %1, line %2) RETR /pub/files/archive-%3.tar.gz")
        .arg(thread)
        .arg(i)
        .arg(i % 977);
}

int flagsOf(int thread)
{
    return (thread % 2 ? protocollog::kRightPane : protocollog::kLeftPane) | protocollog::kReply;
}

// The same work without a window: each line stamped, labelled and written to one file.
double writeToFile(const QString& path)
{
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return -1;
    std::mutex lock;
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const QString label = t % 2 ? QStringLiteral("Right") : QStringLiteral("Left");
            for (int i = 0; i < kPerThread; ++i) {
                const QByteArray line = (protocollog::FormatLine(QTime::currentTime(), label, message(t, i)) + '\n').toUtf8();
                std::lock_guard guard(lock);
                std::fwrite(line.constData(), 1, std::size_t(line.size()), file);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::fclose(file);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QTemporaryDir folder;
    platform::setProgramFolderOverride(folder.path());
    QDir().mkpath(folder.filePath("ftp/language"));
    QFile language(folder.filePath("ftp/language/English.ini"));
    if (!language.open(QIODevice::WriteOnly))
        return 1;
    language.write("[General Setting]\nLanguage_Name=English\nImage_index=3\n[ALL]\nLEFT_VIEW_HINT=Left\nRIGHT_VIEW_HINT=Right\n");
    language.close();
    CLanguageManager languages;

    CInformationView view(languages);
    view.resize(900, 300);
    view.show();
    QApplication::processEvents();
    tormise::InfoLogModel* lines = view.ListBox()->Lines();

    // The window's thread runs a 1 ms timer; the longest gap between its runs is the stall.
    QElapsedTimer sinceTick;
    double longestStall = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    sinceTick.start();
    ticker.start();

    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([&view, t] {
            for (int i = 0; i < kPerThread; ++i)
                view.AddLine(message(t, i), flagsOf(t));
        });
    }
    while (lines->appendedCount() < kLines)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    view.ListBox()->viewport()->repaint();
    const double shown = timer.nsecsElapsed() / 1e6;
    for (std::thread& sender : senders)
        sender.join();
    ticker.stop();

    const double written = writeToFile(folder.filePath("log-peer.txt"));
    std::printf("protocol log, %d lines from %d threads (list keeps %d):\n", kLines, kThreads, lines->rowCount());
    std::printf("  shown in the log pane      %8.1f ms\n", shown);
    std::printf("  written to a file (peer)   %8.1f ms\n", written);
    std::printf("  ratio pane / file          %8.2f\n", written > 0 ? shown / written : 0.0);
    std::printf("  longest GUI-thread stall   %8.1f ms (aim: under 100 ms)\n", longestStall);
    return 0;
}
