/*
 * Drives one remote FTP session for the window. Each public call posts a job to the FtpRunner, and
 * that job connects, lists, changes or transfers through a NetBrowser. Results go back through
 * m_report, usually with a RemoteSnapshot of the current folder. Connect requests carry a
 * generation number, so a queued connect gives way to a later connect, disconnect or close.
 * m_mutex guards only what Abort and RememberedPath read from outside the jobs: the abort target,
 * the remembered path and the upload queue.
 */
#include "tormise/ftp/RemoteSessionWorker.h"

#include "platform/SafeFormat.h"
#include "tormise/ftp/FtpRunner.h"
#include "tormise/ftp/SiteRecords.h"

#include <QFileInfo>

namespace tormise {

namespace {

// Path argument passed along with the up and refresh listing modes.
const QString kGoUp = QStringLiteral("no use");

QString joinRemote(const QString& folder, const QString& name)
{
    // Example: "/pub" and "a" give "/pub/a", "/" and "a" give "/a", and an empty name gives the
    // folder with a trailing slash.
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// A listed name that names one entry of its folder: anything else never reaches the window,
// so it never becomes a local path or a command's argument.
bool isPlainName(const QString& name)
{
    // Rejects empty names, ".", "..", and anything containing a slash or NUL: "a.b" passes, "../x"
    // fails.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(u'\0'));
}

// The connecting flag is cleared on every way out of a connect.
class ConnectingScope {
public:
    explicit ConnectingScope(ISessionHost& host)
        : m_host(host) { m_host.SetConnecting(true); }
    ~ConnectingScope() { m_host.SetConnecting(false); }
    ConnectingScope(const ConnectingScope&) = delete;
    ConnectingScope& operator=(const ConnectingScope&) = delete;

private:
    ISessionHost& m_host;
};

} // namespace

RemoteSessionWorker::RemoteSessionWorker(FtpRunner& runner, ISessionHost& host, QString siteFile)
    : m_runner(runner), m_host(host), m_siteFile(std::move(siteFile))
{
}

RemoteSessionWorker::~RemoteSessionWorker() = default;

void RemoteSessionWorker::post(std::function<void()> job)
{
    m_runner.post(std::move(job));
}

void RemoteSessionWorker::logLine(const QString& text, int flags)
{
    m_host.LogLine(text, flags | m_host.PaneColour());
}

void RemoteSessionWorker::replaceSession(std::unique_ptr<NetBrowser> session)
{
    // The window is told the old client is gone while that client still exists.
    if (m_session)
        m_report([&](RemoteSessionReport& r) { r.clientChanged(nullptr); });
    {
        std::lock_guard lock(m_mutex);
        // The abort target is cleared under the lock before the old session is freed, so Abort
        // from another thread never reaches a destroyed session.
        m_abortTarget = nullptr;
    }
    m_session.reset(); // logs out
    m_session = std::move(session);
    if (m_session) {
        // A new session takes over the batch setting last posted by SetBatchRunning.
        m_session->SetBatchRunning(m_batchRunning);
        std::lock_guard lock(m_mutex);
        m_abortTarget = m_session.get();
    }
    // A session that did not connect is still kept, but it is not reported as a client.
    if (m_session && m_session->IsConnected())
        m_report([&](RemoteSessionReport& r) { r.clientChanged(&m_session->Client()); });
}

RemoteSnapshot RemoteSessionWorker::snapshot() const
{
    RemoteSnapshot shot;
    if (!m_session)
        return shot;
    shot.path = m_session->GetCurrentPath();
    const nsFTP::TFTPFileStatusShPtrVec& listing = m_session->CurrentListing();
    shot.entries.reserve(listing.size());
    // Each entry's path is written over the folder's in one string: no string for each entry.
    QString path = joinRemote(shot.path, QString());
    const qsizetype folderLength = path.size();
    for (const nsFTP::TFTPFileStatusShPtr& status : listing) {
        // Names that are not plain are left out of the snapshot altogether.
        if (!isPlainName(status->name))
            continue;
        path.truncate(folderLength);
        path += status->name;
        shot.entries.push_back({.name = status->name,
                                .size = status->sizeKnown ? status->size : -1,
                                .modified = status->timePrecision == nsFTP::TimePrecision::Unknown ? 0 : status->modificationTime,
                                .folder = status->mayChangeDirectory,
                                .cached = m_session->IsCached(path)});
    }
    return shot;
}

QString RemoteSessionWorker::inCurrentFolder(const QString& name) const
{
    const QString folder = m_session ? m_session->GetCurrentPath() : QString();
    // With no session, or an empty current path, names are placed under the root.
    return joinRemote(folder.isEmpty() ? QStringLiteral("/") : folder, name);
}

QString RemoteSessionWorker::RememberedPath() const
{
    std::lock_guard lock(m_mutex);
    // Returned by value under the lock, because runConnect and KeepAlive write it inside posted
    // jobs.
    return m_rememberedPath;
}

void RemoteSessionWorker::StartConnect(const QString& siteName)
{
    // Each request raises the generation when it is made. When several requests are queued, only
    // the job whose number is still current runs.
    const int generation = ++m_connectGeneration;
    post([this, siteName, generation] {
        // A later request has come: this one would only be replaced at once.
        if (generation == m_connectGeneration)
            runConnect(siteName, nullptr);
    });
}

void RemoteSessionWorker::StartConnect(const CFtpSiteInfo& site)
{
    const int generation = ++m_connectGeneration;
    // The site is copied into a shared pointer, so the posted job owns its own copy.
    auto given = std::make_shared<const CFtpSiteInfo>(site);
    post([this, given, generation] {
        if (generation == m_connectGeneration)
            runConnect(given->name.isEmpty() ? given->address : given->name, given.get());
    });
}

std::unique_ptr<CFtpSiteInfo> RemoteSessionWorker::findSite()
{
    // A site given directly wins. Otherwise m_siteName is looked up in the table afresh on every
    // call, so edits to the table reach reconnects.
    if (m_givenSite)
        return std::make_unique<CFtpSiteInfo>(*m_givenSite);
    CFtpSiteMap sites;
    (void)LoadSiteTable(m_siteFile, sites); // a file that cannot be read is an empty store
    const CFtpSiteInfo* site = sites.Lookup(m_siteName);
    return site ? std::make_unique<CFtpSiteInfo>(*site) : nullptr;
}

void RemoteSessionWorker::runConnect(const QString& siteName, const CFtpSiteInfo* given)
{
    ConnectingScope connecting(m_host);
    // The name and the given site are kept for later reconnects and for OpenItem's site check.
    m_siteName = siteName;
    m_givenSite = given ? std::make_shared<const CFtpSiteInfo>(*given) : nullptr;
    if (!given) {
        CFtpSiteMap sites;
        (void)LoadSiteTable(m_siteFile, sites); // a file that cannot be read is an empty store
        // With no given site, an empty or unreadable table fails the connect before the current
        // session is touched.
        if (sites.IsEmpty()) {
            m_report([&](RemoteSessionReport& r) { r.connectFinished(false, {}); });
            return;
        }
    }
    const std::unique_ptr<CFtpSiteInfo> site = findSite();
    logLine(QString::fromLatin1(kVersionLine), NetBrowser::kLogConnection);
    // site is null when the name is not in the table; the old session is logged out inside
    // replaceSession.
    replaceSession(std::make_unique<NetBrowser>(site.get(), m_host));
    if (!m_session->IsConnected()) {
        logLine(platform::safeFormat(QStringLiteral("Can not create connection with %s."), {siteName}),
                NetBrowser::kLogError);
        m_report([&](RemoteSessionReport& r) { r.connectFinished(false, {}); });
        return;
    }
    // The pane opens at the site's remote folder; one the server does not have leaves it at
    // the root.
    QString start = site ? site->remotePath.trimmed() : QString();
    // Example: a remote path of "pub" lacks the leading slash, and a "/x" the server refuses fails
    // to change; both start at "/".
    if (start.isEmpty() || !start.startsWith(u'/')
        || m_session->Client().ChangeWorkingDirectory(start) != nsFTP::CommandResult::Ok)
        start = QStringLiteral("/");
    {
        std::lock_guard lock(m_mutex);
        // This is the folder that reconnect lists again.
        m_rememberedPath = start;
    }
    (void)m_session->ListDirectory(start, NetBrowser::kListPath); // a failed listing shows empty
    m_report([&](RemoteSessionReport& r) { r.connectFinished(true, snapshot()); });
}

void RemoteSessionWorker::StartDisconnect()
{
    // Raising the generation voids any queued connect, so it cannot reopen a session after this
    // disconnect.
    ++m_connectGeneration;
    post([this] {
        replaceSession(nullptr);
        m_report([&](RemoteSessionReport& r) { r.disconnected(); });
    });
}

void RemoteSessionWorker::Close()
{
    ++m_connectGeneration;
    post([this] { replaceSession(nullptr); });
}

bool RemoteSessionWorker::reconnect()
{
    ConnectingScope connecting(m_host);
    const std::unique_ptr<CFtpSiteInfo> site = findSite();
    // Reuses the last site and the remembered folder. Reporting is left to the caller.
    replaceSession(std::make_unique<NetBrowser>(site.get(), m_host));
    if (!m_session->IsConnected())
        return false;
    (void)m_session->ListDirectory(RememberedPath(), NetBrowser::kListPath); // shown as it came
    return true;
}

bool RemoteSessionWorker::ensureConnected()
{
    if (m_session && m_session->IsConnected())
        return true;
    // Without a connect having run there is no site to reconnect to.
    if (m_siteName.isEmpty())
        return false;
    const bool connected = reconnect();
    m_report([&](RemoteSessionReport& r) { r.reconnected(connected, connected ? snapshot() : RemoteSnapshot{}); });
    return connected;
}

void RemoteSessionWorker::ReconnectNow()
{
    post([this] {
        if (m_siteName.isEmpty())
            return;
        const bool connected = reconnect();
        m_report([&](RemoteSessionReport& r) { r.reconnected(connected, connected ? snapshot() : RemoteSnapshot{}); });
    });
}

void RemoteSessionWorker::refreshAndReport()
{
    // Only a return of 1 counts as listed; with no session the result is a failure, reported with
    // an empty snapshot.
    const bool ok = m_session && m_session->ListDirectory(kGoUp, NetBrowser::kListRefresh) == 1;
    m_report([&](RemoteSessionReport& r) { r.listed(ok, snapshot()); });
}

void RemoteSessionWorker::Refresh()
{
    post([this] {
        if (m_session && m_session->IsConnected())
            refreshAndReport();
        else
            (void)ensureConnected(); // reports the reconnect
    });
}

void RemoteSessionWorker::OpenItem(bool goUp, const QString& name)
{
    post([this, goUp, name] {
        // The site is checked first, so a site that has been removed is reported as missing rather
        // than reconnected.
        if (!findSite()) {
            logLine(platform::safeFormat(QStringLiteral("Site %s not exist!"), {m_siteName}), NetBrowser::kLogError);
            m_report([&](RemoteSessionReport& r) { r.listed(false, snapshot()); });
            return;
        }
        if (!ensureConnected()) {
            m_report([&](RemoteSessionReport& r) { r.listed(false, snapshot()); });
            return;
        }
        bool ok = false;
        if (goUp) {
            ok = m_session->ListDirectory(kGoUp, NetBrowser::kListUp) == 1;
        } else if (isPlainName(name)) {
            const QString path = inCurrentFolder(name);
            // Only an outright failure of the folder change stops the listing; other results still
            // go on to list.
            ok = m_session->Client().ChangeWorkingDirectory(path) != nsFTP::CommandResult::Failed
                 && m_session->ListDirectory(path, NetBrowser::kListPath) == 1;
        }
        m_report([&](RemoteSessionReport& r) { r.listed(ok, snapshot()); });
    });
}

void RemoteSessionWorker::ListPath(const QString& path)
{
    post([this, path] {
        // Without a live session the request is dropped with no report at all.
        if (!m_session || !m_session->IsConnected())
            return;
        // Any mode but up and refresh lists the folder (from the cache when it has it).
        const bool ok = m_session->ListDirectory(path, 3) == 1;
        m_report([&](RemoteSessionReport& r) { r.listed(ok, snapshot()); });
    });
}

void RemoteSessionWorker::MakeDirectory(const QString& name)
{
    post([this, name] {
        if (!ensureConnected())
            return;
        (void)m_session->MakeDirectory(inCurrentFolder(name)); // logged by the session
        refreshAndReport();
    });
}

void RemoteSessionWorker::CreateEmptyFile(const QString& name)
{
    post([this, name] {
        if (!ensureConnected())
            return;
        (void)m_session->CreateEmptyFile(inCurrentFolder(name)); // logged by the session
        refreshAndReport();
    });
}

void RemoteSessionWorker::DeleteItems(const std::vector<Item>& items)
{
    post([this, items] {
        if (!ensureConnected())
            return;
        for (const Item& item : items) {
            if (!isPlainName(item.name))
                continue;
            const QString path = inCurrentFolder(item.name);
            // Folders are removed by their bare name and files by their full path. Either way, the
            // cached listing for the path is forgotten.
            if (item.folder)
                (void)m_session->RemoveDirectoryTree(item.name); // the refresh shows what stayed
            else
                (void)m_session->RemoveFile(path); // logged by the session
            m_session->ForgetCachedListing(path);
        }
        refreshAndReport();
    });
}

void RemoteSessionWorker::Rename(const QString& oldName, const QString& newName)
{
    post([this, oldName, newName] {
        if (!ensureConnected())
            return;
        // A name that would leave the folder is no rename.
        if (isPlainName(oldName) && isPlainName(newName))
            (void)m_session->Rename(inCurrentFolder(oldName), inCurrentFolder(newName)); // the refresh shows it
        refreshAndReport();
    });
}

void RemoteSessionWorker::MoveItems(const QStringList& names, const QString& targetFolder)
{
    post([this, names, targetFolder] {
        if (!ensureConnected())
            return;
        // The target must be a plain name in the current folder; otherwise nothing moves, but the
        // listing is still refreshed.
        if (isPlainName(targetFolder)) {
            QString folder = m_session->GetCurrentPath();
            // At the root the prefix is emptied, so paths read "/name" rather than "//name".
            if (folder == u"/")
                folder.clear();
            QStringList sources;
            QStringList targets;
            for (const QString& name : names) {
                // The target folder itself is skipped, so it is never moved into itself.
                if (!isPlainName(name) || name == targetFolder)
                    continue;
                sources << folder + u'/' + name;
                targets << name;
            }
            (void)m_session->RenameItems(sources, targets, folder + u'/' + targetFolder); // the refresh shows it
        }
        refreshAndReport();
    });
}

void RemoteSessionWorker::StartDownload(const QString& source, const QString& destination, bool folder, bool siteToSite)
{
    post([this, source, destination, folder, siteToSite] {
        NetBrowser::SessionResult result = NetBrowser::SessionResult::Failed;
        if (ensureConnected()) {
            // The session is marked as transferring only around the call. A failed connect reports
            // Failed.
            m_session->SetTransferActive(true);
            result = folder ? m_session->DownloadFolder(destination, source, siteToSite)
                            : m_session->DownloadFile(source, destination, siteToSite);
            m_session->SetTransferActive(false);
        }
        m_report([&](RemoteSessionReport& r) { r.downloadFinished(source, int(result), siteToSite); });
    });
}

void RemoteSessionWorker::StartUpload(const QString& localPath, const QString& remotePath)
{
    {
        std::lock_guard lock(m_mutex);
        // Each call queues its pair and posts one job, and each job takes the oldest pair, so
        // uploads run in the order they were asked for.
        m_uploads.emplace_back(localPath, remotePath);
    }
    post([this] {
        std::pair<QString, QString> upload;
        {
            std::lock_guard lock(m_mutex);
            // The queue is empty when Abort cleared it before this job ran; the window still gets
            // one finish, with an empty path and 0.
            if (m_uploads.empty()) {
                m_report([&](RemoteSessionReport& r) { r.uploadFinished(QString(), 0); });
                return;
            }
            upload = m_uploads.front();
            m_uploads.pop_front();
        }
        const auto& [local, remote] = upload;
        NetBrowser::SessionResult result = NetBrowser::SessionResult::Failed;
        if (ensureConnected()) {
            m_session->SetTransferActive(true);
            result = QFileInfo(local).isDir() ? m_session->UploadFolder(local, remote) : m_session->UploadFile(local, remote);
            m_session->SetTransferActive(false);
            // An aborted upload skips the refresh but is still reported.
            if (result != NetBrowser::SessionResult::Aborted)
                refreshAndReport();
        }
        m_report([&](RemoteSessionReport& r) { r.uploadFinished(local, int(result)); });
    });
}

void RemoteSessionWorker::KeepAlive()
{
    post([this] {
        if (!m_session || !m_session->IsConnected())
            return;
        // Only a failed NOOP is taken as a lost connection.
        if (m_session->Client().Noop() != nsFTP::CommandResult::Failed)
            return; // any reply, even a refusal, shows the connection lives
        const QString path = m_session->GetCurrentPath();
        {
            std::lock_guard lock(m_mutex);
            // The folder is remembered before the session is dropped, so a reconnect can return to
            // it.
            m_rememberedPath = path.isEmpty() ? QStringLiteral("/") : path;
        }
        replaceSession(nullptr);
        m_report([&](RemoteSessionReport& r) { r.connectionLost(RememberedPath()); });
    });
}

void RemoteSessionWorker::ResetPromptAnswers()
{
    post([this] {
        if (m_session)
            m_session->ResetPromptAnswers();
    });
}

void RemoteSessionWorker::SetBatchRunning(bool running)
{
    post([this, running] {
        // Stored so that a session made later picks it up in replaceSession.
        m_batchRunning = running;
        if (m_session)
            m_session->SetBatchRunning(running);
    });
}

void RemoteSessionWorker::Abort()
{
    // Runs directly on the caller's thread rather than through post. Holding m_mutex keeps
    // replaceSession from freeing the target during the call. Clearing m_uploads makes upload jobs
    // still queued find nothing.
    std::lock_guard lock(m_mutex);
    m_uploads.clear();
    if (m_abortTarget)
        m_abortTarget->Abort();
}

} // namespace tormise
