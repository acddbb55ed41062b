#pragma once

#include "platform/ReportTarget.h"
#include "tormise/ftp/NetBrowser.h"
#include "tormise/ftp/SiteRecords.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace tormise {

class FtpRunner;

// One entry of a remote folder as the window shows it: a copy, so the window never reads
// what the runner changes.
struct RemoteEntry {
    QString name;
    qint64 size = -1; // -1 when the listing did not say
    qint64 modified = 0; // seconds since 1970 UTC; 0 when not known
    bool folder = false;
    bool cached = false; // the session has a listing of this folder
};

// The folder shown and its entries, in the listing's order.
struct RemoteSnapshot {
    QString path;
    std::vector<RemoteEntry> entries;
};

// What the remote pane's jobs tell, on the runner's thread, in the order they end.
class RemoteSessionReport {
public:
    virtual ~RemoteSessionReport() = default;
    // A connect ended: connected with the root listed, or not (68). The snapshots are the
    // report's to keep.
    virtual void connectFinished(bool connected, RemoteSnapshot snapshot) = 0;
    virtual void disconnected() = 0;
    // A listing to show; ok false when the folder could not be opened (the old one stays).
    virtual void listed(bool ok, RemoteSnapshot snapshot) = 0;
    // result: NetBrowser::SessionResult.
    virtual void downloadFinished(const QString& source, int result, bool siteToSite) = 0;
    // path "" and result 0 when the queue was empty.
    virtual void uploadFinished(const QString& path, int result) = 0;
    // The keep-alive got no usable answer; the session is gone.
    virtual void connectionLost(const QString& path) = 0;
    // The reconnect after a lost connection ended.
    virtual void reconnected(bool connected, RemoteSnapshot snapshot) = 0;
    // Answered on the runner, where the client lives: the session's client for the opposite
    // pane's site-to-site copies, null when it went.
    virtual void clientChanged(nsFTP::CFTPClient* client) = 0;
};

// The remote pane's FTP work, as jobs on the runner: connect, disconnect, download, upload,
// the keep-alive NOOP, the reconnect after a lost connection and the file commands of the
// remote list. The session (NetBrowser) lives on the runner only; the window calls the
// Start... operations on its own thread and hears back through the registered
// RemoteSessionReport, called on the runner: a window's adapter carries the reports to its
// thread through the bridge. Log lines, progress and prompts go through the host.
class RemoteSessionWorker {
public:
    // The keep-alive's version line, logged before every connect.
    static constexpr char kVersionLine[] = "version 1.0.0.1";
    // Results of a worker's run, as the queue and the scripts know them.
    static constexpr int kWorkDone = 102;
    static constexpr int kConnectFailed = 68;

    // siteFile: tree.dat. The host must outlive the runner's jobs (shut the runner down first).
    RemoteSessionWorker(FtpRunner& runner, ISessionHost& host, QString siteFile);
    // The runner must have ended (or never run a job of this worker) by now.
    ~RemoteSessionWorker();
    RemoteSessionWorker(const RemoteSessionWorker&) = delete;
    RemoteSessionWorker& operator=(const RemoteSessionWorker&) = delete;

    // On the window's thread, before the first job and after the last.
    void setReport(RemoteSessionReport* report) { m_report.set(report); }
    void clearReport(const RemoteSessionReport* report) { m_report.clear(report); }

    // The window's requests; each is one job, run after the jobs posted before it.
    // A connect replaces the session there is; a later connect makes an earlier one that has
    // not begun yet do nothing.
    void StartConnect(const QString& siteName);
    // A site that is not in the store (an address typed in); kept for the reconnect.
    void StartConnect(const CFtpSiteInfo& site);
    void StartDisconnect();
    void StartDownload(const QString& source, const QString& destination, bool folder, bool siteToSite);
    // The local file or folder waits in the upload queue; the job takes the oldest one.
    // remotePath: the file, or the folder made for a local folder.
    void StartUpload(const QString& localPath, const QString& remotePath);
    void KeepAlive();
    void ReconnectNow();
    void Refresh();
    // goUp, or open the named folder of the folder shown.
    void OpenItem(bool goUp, const QString& name);
    // A folder typed or chosen in the folder box.
    void ListPath(const QString& path);
    void MakeDirectory(const QString& name);
    void CreateEmptyFile(const QString& name);
    struct Item {
        QString name;
        bool folder = false;
    };
    void DeleteItems(const std::vector<Item>& items);
    void Rename(const QString& oldName, const QString& newName);
    void MoveItems(const QStringList& names, const QString& targetFolder);
    // Zeroes the prompt answers that last for one batch of transfers.
    void ResetPromptAnswers();
    // A queue run begins or ends: the session keeps target listings for it (NetBrowser).
    void SetBatchRunning(bool running);
    // From the window's thread at any time: the transfer under way stops; the uploads
    // waiting in the queue are dropped.
    void Abort();
    // Before the runner is shut down: the session logs out on the runner.
    void Close();

    // The folder to return to after a lost connection.
    QString RememberedPath() const;

private:
    void post(std::function<void()> job);
    // site: the record to use, or null to look siteName up in the store.
    void runConnect(const QString& siteName, const CFtpSiteInfo* site);
    // The record of the site connected last: from the store, or the one given.
    std::unique_ptr<CFtpSiteInfo> findSite();
    bool reconnect();
    bool ensureConnected();
    void replaceSession(std::unique_ptr<NetBrowser> session);
    void logLine(const QString& text, int flags);
    RemoteSnapshot snapshot() const;
    QString inCurrentFolder(const QString& name) const;
    void refreshAndReport();

    FtpRunner& m_runner;
    ISessionHost& m_host;
    platform::ReportTarget<RemoteSessionReport> m_report;
    const QString m_siteFile;
    std::atomic<int> m_connectGeneration{0};

    // Runner's side.
    std::unique_ptr<NetBrowser> m_session;
    QString m_siteName; // the site of the last connect
    bool m_batchRunning = false; // also for a session made during the batch
    std::shared_ptr<const CFtpSiteInfo> m_givenSite; // when it came without the store

    // Shared with the window's thread: the session for Abort, the upload queue, the folder
    // to return to.
    mutable std::mutex m_mutex;
    QString m_rememberedPath = QStringLiteral("/");
    NetBrowser* m_abortTarget = nullptr;
    std::deque<std::pair<QString, QString>> m_uploads; // local path, remote path
};

} // namespace tormise
