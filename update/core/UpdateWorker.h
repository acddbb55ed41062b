#pragma once

#include "update/core/UpdateDescription.h"

#include <QString>

#include <atomic>
#include <functional>

namespace update {

// What the download-and-unpack worker tells its window. Called on the worker's thread;
// the window marshals to its own.
class UpdateSink {
public:
    virtual ~UpdateSink() = default;
    virtual void setStatus(const QString& text) = 0;
    virtual void setProgressRange(qint64 maximum) = 0;
    virtual void setProgressPosition(qint64 position) = 0;
    virtual void setPercentText(const QString& text) = 0; // "42%"
    virtual void showMessage(const QString& text) = 0;
    // Every pack went through (or failed); the window shows its Done state.
    virtual void finished() = 0;
    // The user's cancel was seen; nothing more happens.
    virtual void cancelled() = 0;
};

class PackInstaller;

// Downloads every pack of the description and installs each whole or not at all: the pack
// arrives in a staging folder inside the program folder, a zip pack is unpacked there with
// every entry checked, a program is checked to be one, the program file is backed up, and
// only then do the files take their places (see PackInstaller). A pack replaces nothing
// unless its download was a complete 2xx answer.
class UpdateWorker {
public:
    UpdateWorker(UpdateDescription description, UpdateSink& sink);

    // Blocking; run on a worker thread. Returns false when cancelled.
    [[nodiscard]] bool run();
    // Stops a download or an unpacking under way; files already moving into place go on.
    void requestCancel() { m_cancel.store(true); }

    // Called on the worker's thread before each entry of a zip pack is unpacked; tests hold
    // or cancel a worker there.
    static void setUnpackHook(std::function<void(int entry)> hook);

    // Shortest gap between two progress reports (the last one is always reported).
    static constexpr qint64 kReportIntervalMs = 50;
    static constexpr qint64 kConnectTimeoutMs = 30000;
    static constexpr long kStallTimeoutSec = 60;

private:
    enum class [[nodiscard]] PackResult{Done, Failed, Cancelled};
    PackResult runPack(const QString& url);
    PackResult download(const QString& url, const QString& path);
    PackResult stage(const QString& url, const PackInstaller& installer);
    PackResult unpack(const QString& zipPath, const QString& folder);
    PackResult failed(const QString& status);
    PackResult interrupted();
    QString localPathFor(const QString& url) const;
    QString programName() const;

    UpdateDescription m_description;
    UpdateSink& m_sink;
    std::atomic<bool> m_cancel{false};
    bool m_downloadOk = false;
    bool m_lastDownloadComplete = true; // the bar is full
};

// Texts the updater shows.
namespace texts {
inline const QString kAvailable = QStringLiteral("A new version is avaiable, click to update.");
inline const QString kRequesting = QStringLiteral("Requesting the update file...");
inline const QString kInterrupted = QStringLiteral("User interrupted the download progress.");
inline const QString kFinished = QStringLiteral("Download finished, click to run the new version.");
inline const QString kThanks = QStringLiteral("Thanks for using %s!");
inline const QString kThreadFailed = QStringLiteral("Create work thread failed!");
inline const QString kNoFolder = QStringLiteral("Error 1.0\n");
inline const QString kCannotWrite = QStringLiteral("Cannot write %s.");
inline const QString kCannotUnpack = QStringLiteral("Cannot unpack %s.");
inline const QString kCannotInstall = QStringLiteral("Cannot install %s.");
inline const QString kNotAProgram = QStringLiteral("%s is not a program for this system.");
inline const QString kServerAnswered = QStringLiteral("The server answered %d.");
} // namespace texts

} // namespace update
