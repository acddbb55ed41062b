#pragma once

#include "update/core/UpdateDescription.h"

#include <QString>

#include <atomic>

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

// Downloads every pack of the description, backs up the program file, unpacks zip packs
// into the program's folder and restores the backup when an entry fails. A pack replaces
// nothing unless its download was a complete 2xx answer.
class UpdateWorker {
public:
    UpdateWorker(UpdateDescription description, UpdateSink& sink);

    // Blocking; run on a worker thread. Returns false when cancelled.
    [[nodiscard]] bool run();
    void requestCancel() { m_cancel.store(true); }

    // Shortest gap between two progress reports (the last one is always reported).
    static constexpr qint64 kReportIntervalMs = 50;
    static constexpr qint64 kConnectTimeoutMs = 30000;
    static constexpr long kStallTimeoutSec = 60;

private:
    enum class [[nodiscard]] PackResult{Done, Failed, Cancelled};
    PackResult runPack(const QString& url);
    [[nodiscard]] bool unpack(const QString& zipPath, const QString& url);
    QString localPathFor(const QString& url) const;
    QString programFileFor(const QString& url) const;
    void backupProgramFile(const QString& url);
    void restoreProgramFile(const QString& url);

    UpdateDescription m_description;
    UpdateSink& m_sink;
    std::atomic<bool> m_cancel{false};
    bool m_downloadOk = false;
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
} // namespace texts

} // namespace update
