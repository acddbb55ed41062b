#pragma once

#include "tormise/ftp/FTPClient.h"
#include "tormise/ftp/FTPFileStatus.h"
#include "tormise/ftp/SessionHost.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <map>
#include <set>

class CFtpSiteInfo;

// The FTP session of one connected remote pane: it drives its own client for the pane and
// turns what the client reports into log lines, progress and speed for the host.
class NetBrowser : public nsFTP::CFTPClient::CNotification {
public:
    // Log flags; the host's pane colour is ORed into each.
    enum LogFlag {
        kLogConnection = 0x01,
        kLogError = 0x04,
        kLogCommand = 0x20,
        kLogReply = 0x40,
        kLogResult = 0x80,
    };
    // Results of the transfer operations. The queue takes them unchanged as a job's result
    // bits (queueresult), so the values are fixed.
    enum class [[nodiscard]] SessionResult{Done = 1, Aborted = 2, Failed = 8};
    // The client's time-out when the settings give none; the settings dialog shows the same.
    static constexpr int kDefaultTimeoutSeconds = 20;
    // Modes of ListDirectory; any other value lists like kListPath.
    enum ListMode { kListPath = 0,
                    kListUp = 1,
                    kListRefresh = 2 };

    // Connects and logs on at once; the session exists also when that failed (IsConnected).
    // A null site record leaves it unconnected.
    NetBrowser(const CFtpSiteInfo* site, ISessionHost& host);
    ~NetBrowser() override;
    NetBrowser(const NetBrowser&) = delete;
    NetBrowser& operator=(const NetBrowser&) = delete;

    void Connect(const CFtpSiteInfo* site);
    bool IsConnected() const { return m_client.IsConnected(); }
    nsFTP::CFTPClient& Client() { return m_client; }

    // path: a folder, or "no use" with kListUp / kListRefresh. 1 listed, 0 not.
    [[nodiscard]] int ListDirectory(const QString& path, int mode);
    QString GetCurrentPath() const { return m_currentDirectory; }
    const nsFTP::TFTPFileStatusShPtrVec& CurrentListing() const { return m_listing; }
    bool IsCached(const QString& path) const { return m_cache.count(path) > 0; }
    void ForgetCachedListing(const QString& path) { m_cache.erase(path); }
    // 1 with the folder the server's working folder is, 0 when it did not say.
    [[nodiscard]] int QueryCurrentDirectory(QString& path);

    [[nodiscard]] bool MakeDirectory(const QString& remotePath);
    [[nodiscard]] bool CreateEmptyFile(const QString& remotePath);
    [[nodiscard]] bool RemoveFile(const QString& remotePath);
    // A name is taken in the folder shown (the server's working folder before any listing).
    // Client result of the final RMD.
    nsFTP::CommandResult RemoveDirectoryTree(const QString& folder);
    nsFTP::CommandResult Rename(const QString& oldPath, const QString& newPath);
    // Moves each source into the folder under its target name: 1 when every rename went
    // through, 0 when one did not or nothing is connected.
    [[nodiscard]] int RenameItems(const QStringList& sources, const QStringList& targets, const QString& folder);

    // target: a local path, or a path on the opposite pane's site when siteToSite.
    SessionResult DownloadFile(const QString& remotePath, const QString& target, bool siteToSite);
    SessionResult DownloadFolder(const QString& targetFolder, const QString& remoteFolder, bool siteToSite);
    SessionResult UploadFile(const QString& localPath, const QString& remotePath);
    SessionResult UploadFolder(const QString& localFolder, const QString& remoteFolder);

    // The skip-all and overwrite-all answers last for one batch of transfers.
    void ResetPromptAnswers();
    // While a batch of transfers runs (a queue run), a target folder's listing taken for a
    // presence check is kept for the next checks there (see CFTPClient::KeepFolderListings);
    // within one folder transfer it is kept anyway. The batch's end forgets it.
    void SetBatchRunning(bool running);
    // The user's Abort, from any thread: the transfer under way stops, and a folder walk or a
    // prompt answered meanwhile goes no further. The next transfer the window starts begins
    // afresh.
    void Abort();
    void SetTransferActive(bool active) { m_transferActive = active; }
    bool IsTransferActive() const { return m_transferActive; }

    void NotifyError(const QString& message, const char* sourceFile, int line) override;
    void NotifyReceiveEnd(qint64 totalBytes) override;
    void NotifyDataIn(const char* buffer, qint64 count) override;
    void NotifyDataOut(const char* buffer, qint64 count) override;
    void NotifyDownloadStart(const QString& remotePath, const QString& localPath, qint64 remoteSize) override;
    void NotifyUploadStart(const QString& localPath, const QString& remotePath, qint64 localSize) override;
    void NotifyDownloadEnd(const QString& remotePath, const QString& localPath, qint64 remoteSize) override;
    void NotifyUploadEnd(const QString& localPath, const QString& remotePath, qint64 localSize) override;
    void NotifyCommand(const QString& command) override;
    void NotifyReply(const QString& reply) override;
    void NotifyFileExists(const QString& path) override;

private:
    using Clock = std::chrono::steady_clock;
    // What the checks and the prompt decided for one file. Resume holds for that file only.
    class OperationScope;
    enum class Target { Skip,
                        Fail,
                        Write,
                        Resume,
                        Aborted };
    // Outcome of one file in a walk: skipped by the user is not a failure of the folder.
    enum class Outcome { Done,
                         Skipped,
                         Aborted,
                         Failed };
    enum class RemoteFile { Present,
                            Missing,
                            Aborted };

    void Log(const QString& text, int flags);
    QString Text(const char* key) const;
    Outcome ListRemote(const QString& folder, nsFTP::TFTPFileStatusShPtrVec& entries);
    RemoteFile CheckRemoteFile(const QString& path);
    void UseListing(const QString& folder, const nsFTP::TFTPFileStatusShPtrVec& entries);

    Target ConfirmDownloadTarget(QString& localPath, const QString& remotePath);
    Target ConfirmUploadTarget(const QString& localPath, QString& remotePath, bool remoteExists);
    // A download's new file is the remote one and an upload's the local one; the other is there.
    Target AnswerExistingTarget(const QString& localPath, const QString& remotePath, bool download, bool& renameAsked);
    // What the prompt tells of a file on the server: its size and time, asked.
    PromptFile RemoteFileFacts(const QString& path);
    void RememberReplaceAnswer(int answer);
    bool AskNewName(QString& name);

    Outcome DownloadOne(const QString& remotePath, const QString& target, bool siteToSite);
    Outcome UploadOne(const QString& localPath, const QString& remotePath, bool intoNewFolder = false);
    Outcome TransferEnded(nsFTP::TransferResult clientResult);
    Outcome AbortedByUser();
    Outcome WalkDownload(const QString& target, const QString& remoteFolder, nsFTP::CFTPClient* otherClient);
    Outcome WalkUpload(const QString& localFolder, const QString& remoteFolder, std::set<QString>& openFolders);
    nsFTP::CommandResult RemoveTree(const QString& folder, bool confirmPlace);

    void StartProgress(qint64 size);
    void CountBytes(qint64 count);
    void EndProgress();

    ISessionHost& m_host;
    nsFTP::CFTPClient m_client;
    nsFTP::TFTPFileStatusShPtrVec m_listing;
    quint64 m_transferred = 0;
    Clock::time_point m_lastSpeedReport{};
    Clock::time_point m_lastPositionReport{};
    quint64 m_positionReported = 0;
    quint64 m_windowBytes = 0;
    bool m_finished = true; // a listing before the first transfer moves no progress bar
    QString m_currentDirectory;
    bool m_skipAll = false;
    bool m_overwriteAll = false;
    bool m_suppressNextReply = false;
    // The client reports an aborted listing as a failed one; its data loop sends ABOR then.
    bool m_abortSent = false;
    std::atomic<bool> m_abortRequested{false};
    int m_operationDepth = 0; // the window's own calls, not the walk's inner ones
    bool m_batchRunning = false;
    std::atomic<bool> m_transferActive{false};
    bool m_passive = true;
    std::map<QString, nsFTP::TFTPFileStatusShPtrVec> m_cache;
};
