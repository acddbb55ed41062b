#include "tormise/ftp/NetBrowser.h"

#include "platform/Clock.h"
#include "platform/SafeFormat.h"
#include "tormise/ftp/FtpHelpers.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/ftp/QueueEntry.h"
#include "tormise/ftp/SiteRecords.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

using nsFTP::CFTPClient;
using nsFTP::CFTPFileStatus;
using nsFTP::CFtpLogonParams;
using nsFTP::CommandResult;
using nsFTP::TFTPFileStatusShPtrVec;
using nsFTP::TransferResult;
using nsFTP::TransferType;
using platform::safeFormat;

static_assert(int(NetBrowser::SessionResult::Done) == queueresult::kDone
              && int(NetBrowser::SessionResult::Aborted) == queueresult::kAborted
              && int(NetBrowser::SessionResult::Failed) == queueresult::kFailed);

namespace {

const QString kGoUpPath = QStringLiteral("no use");
constexpr auto kSpeedWindow = std::chrono::milliseconds(1000);
// About ten progress reports a second: the window never slows a transfer.
constexpr auto kPositionInterval = std::chrono::milliseconds(100);

QString joinRemote(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// "/a/b" -> "/a", "/a" -> "/"; a name without '/' has no parent ("").
QString parentFolder(const QString& path)
{
    const QString folder = withoutTrailingSlash(path);
    const qsizetype slash = folder.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : folder.left(slash);
}

// A listed name that can be joined to a folder without leaving it.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\')
           && !name.contains(QChar(u'\0'));
}

bool isLink(const CFTPFileStatus& entry)
{
    return entry.attributes.startsWith(u'l');
}

// Links are handled as files: walking them could leave the tree or never end.
bool isFolder(const CFTPFileStatus& entry)
{
    return entry.mayChangeDirectory && !isLink(entry);
}

// The scheme goes in front unless the address has it, in any letter case.
QString AddFtpScheme(const QString& address)
{
    const QString scheme = QStringLiteral("ftp://");
    return address.startsWith(scheme, Qt::CaseInsensitive) ? address : scheme + address;
}

// The folder a copy goes into on the other site. One that exists already refuses MKD; one that
// could not be made fails the copies into it, which is where that shows.
void MakeTargetFolder(CFTPClient& client, const QString& folder)
{
    (void)client.MakeDirectory(folder);
}

// ".txt" of "a.b.txt"; nothing for "README" or ".profile".
QString extensionOf(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.mid(dot) : QString();
}

} // namespace

NetBrowser::NetBrowser(const CFtpSiteInfo* site, ISessionHost& host)
    : m_host(host)
{
    m_client.SetLanguage(&m_host.Language());
    Connect(site);
}

NetBrowser::~NetBrowser()
{
    if (m_client.IsConnected() && m_client.Logout() == CommandResult::Ok)
        Log(QStringLiteral("Logout successfully!"), kLogResult);
    // The client outlives this body and must not call back into a half-destroyed session.
    m_client.DetachObserver(this);
}

void NetBrowser::Connect(const CFtpSiteInfo* site)
{
    struct ConnectingFlag {
        explicit ConnectingFlag(ISessionHost& owner)
            : host(owner) { host.SetConnecting(true); }
        ~ConnectingFlag() { host.SetConnecting(false); }
        ISessionHost& host;
    } connecting(m_host);

    // A fresh install has no Time_out: the settings dialog's default, not the client's hour.
    bool isNumber = false;
    const int timeoutSeconds = ReadSystemSetting(QStringLiteral("Time_out")).toInt(&isNumber);
    m_client.SetTimeout(isNumber && timeoutSeconds > 0 ? timeoutSeconds : kDefaultTimeoutSeconds);

    if (!site || site->address.isEmpty())
        return;
    const QString address = AddFtpScheme(site->address);
    Log(safeFormat(QStringLiteral("Connect To: %s."), {address}), kLogConnection);

    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"ftp" || url.host().isEmpty())
        return;
    Log(safeFormat(QStringLiteral("IP:%s Port:%d."), {url.host(), site->port}), kLogConnection);
    m_passive = site->passive != 0;
    m_client.AttachObserver(this);
    // The port is the site's, never the one in the address.
    if (!m_client.LogOn(CFtpLogonParams(url.host(), site->port, site->user, site->password, QString())))
        m_host.ShowMessage(m_host.Language().GetText(QStringLiteral("USER_PASS_INCORRECT")));
}

void NetBrowser::Log(const QString& text, int flags)
{
    m_host.LogLine(text, flags | m_host.PaneColour());
}

NetBrowser::Outcome NetBrowser::ListRemote(const QString& folder, TFTPFileStatusShPtrVec& entries)
{
    m_abortSent = false;
    TFTPFileStatusShPtrVec listed;
    if (!m_client.List(folder, listed, m_passive))
        return m_abortSent ? Outcome::Aborted : Outcome::Failed;
    entries.clear();
    for (const auto& entry : listed) {
        if (isPlainName(entry->name)) {
            entries.push_back(entry);
        } else {
            QString shown = entry->name;
            shown.replace(QChar(u'\0'), QStringLiteral("\\0"));
            Log(safeFormat(m_host.Language().GetText(TextKey("SKIPPED_LISTED_NAME")), {shown, folder}), kLogError);
        }
    }
    return Outcome::Done;
}

// The client may look for a file in a listing of its folder, which the user may abort. Where
// the server gives no exact answer the file counts as there: a needless prompt costs a click,
// a file taken for missing is overwritten unasked.
NetBrowser::RemoteFile NetBrowser::CheckRemoteFile(const QString& path)
{
    m_abortSent = false;
    const nsFTP::FilePresence presence = m_client.FileExists(path, m_passive);
    if (m_abortSent)
        return RemoteFile::Aborted;
    return presence == nsFTP::FilePresence::Missing ? RemoteFile::Missing : RemoteFile::Present;
}

void NetBrowser::UseListing(const QString& folder, const TFTPFileStatusShPtrVec& entries)
{
    m_currentDirectory = folder;
    m_listing = entries;
    m_cache[folder] = entries;
    Log(QStringLiteral("List complete."), kLogResult);
}

int NetBrowser::ListDirectory(const QString& path, int mode)
{
    const bool goUp = path.compare(kGoUpPath, Qt::CaseInsensitive) == 0;
    if (mode != kListRefresh) {
        if (const auto cached = m_cache.find(path); cached != m_cache.end()) {
            m_currentDirectory = path;
            m_listing = cached->second;
            return 1;
        }
        if (goUp && m_currentDirectory != u"/") {
            const auto cached = m_cache.find(parentFolder(m_currentDirectory));
            if (cached != m_cache.end()) {
                m_currentDirectory = cached->first;
                m_listing = cached->second;
                // Only the folder shown counts; the server's working folder merely follows it.
                (void)m_client.ChangeToParentDirectory();
                return 1;
            }
        }
    }

    QString folder;
    switch (mode) {
    case kListUp:
        if (m_currentDirectory == u"/")
            return 0;
        // The folder listed is the parent of the one shown, wherever the server stays.
        (void)m_client.ChangeToParentDirectory();
        folder = parentFolder(m_currentDirectory);
        if (folder.isEmpty() && !QueryCurrentDirectory(folder))
            return 0;
        break;
    case kListRefresh:
        // The folder shown, not wherever the server's working folder was left.
        folder = m_currentDirectory;
        if (folder.isEmpty() && !QueryCurrentDirectory(folder))
            return 0;
        break;
    default:
        folder = path;
        break;
    }
    TFTPFileStatusShPtrVec entries;
    if (ListRemote(folder, entries) != Outcome::Done)
        return 0;
    UseListing(folder, entries);
    return 1;
}

int NetBrowser::QueryCurrentDirectory(QString& path)
{
    return m_client.WorkingFolder(path) == CommandResult::Ok ? 1 : 0;
}

bool NetBrowser::MakeDirectory(const QString& remotePath)
{
    // A refused MKD made nothing: the user's new folder is not there.
    const bool ok = m_client.MakeDirectory(remotePath) == CommandResult::Ok;
    Log(safeFormat(ok ? QStringLiteral("Create directory %s success!") : QStringLiteral("Create directory %s failed!"),
                   {remotePath}),
        kLogResult);
    return ok;
}

bool NetBrowser::RemoveFile(const QString& remotePath)
{
    const bool ok = m_client.Delete(remotePath) == CommandResult::Ok;
    Log(safeFormat(ok ? QStringLiteral("Delete file %s success.") : QStringLiteral("Delete file %s failed."), {remotePath}),
        kLogResult);
    return ok;
}

bool NetBrowser::CreateEmptyFile(const QString& remotePath)
{
    QTemporaryFile empty(QDir::tempPath() + QStringLiteral("/tormise-empty-XXXXXX"));
    bool ok = empty.open();
    // A new file never empties one of the same name.
    if (ok && CheckRemoteFile(remotePath) != RemoteFile::Missing) {
        NotifyFileExists(remotePath);
        ok = false;
    }
    if (ok) {
        empty.close();
        // Resuming onto an existing file would append nothing and leave it as it was.
        m_client.SetResumeMode(false);
        ok = m_client.UploadFile(empty.fileName(), remotePath, TransferType::Binary(), m_passive) == TransferResult::Done;
    }
    Log(safeFormat(ok ? QStringLiteral("Create file %s sucess.") : QStringLiteral("Create file %s failed."), {remotePath}),
        kLogResult);
    return ok;
}

CommandResult NetBrowser::RemoveDirectoryTree(const QString& folder)
{
    QString start;
    const bool startKnown = QueryCurrentDirectory(start) == 1;
    QString target = folder;
    if (!target.startsWith(u'/')) {
        // A name is one of the folder shown; the server's working folder may be elsewhere
        // (an upload leaves it where its file went).
        const QString base = m_currentDirectory.startsWith(u'/') ? m_currentDirectory : start;
        if (base.isEmpty())
            return CommandResult::Failed;
        target = joinRemote(base, folder);
    }
    target = withoutTrailingSlash(target);
    if (target == u"/")
        return CommandResult::Failed;

    // A link is removed as a file: what it points to is not part of this tree.
    bool listed = false;
    bool link = false;
    TFTPFileStatusShPtrVec siblings;
    const QString name = target.mid(target.lastIndexOf(u'/') + 1);
    if (ListRemote(parentFolder(target), siblings) == Outcome::Done) {
        for (const auto& entry : siblings) {
            if (entry->name == name) {
                listed = true;
                link = isLink(*entry);
            }
        }
    }
    const CommandResult result = link ? m_client.Delete(target) : RemoveTree(target, !listed);
    // Back where the server was; the removal's result stands either way.
    if (startKnown)
        (void)m_client.ChangeWorkingDirectory(start);
    return result;
}

CommandResult NetBrowser::RemoveTree(const QString& folder, bool confirmPlace)
{
    // Whatever fails to open is left alone; nothing is ever removed relative to a wrong place.
    const CommandResult entered = m_client.ChangeWorkingDirectory(folder);
    if (entered != CommandResult::Ok)
        return entered;
    // A folder the parent's listing did not show (a server hiding dot files) may be a link:
    // the server then reports the folder it led to, and that is not ours to empty.
    QString place;
    if (confirmPlace && (!QueryCurrentDirectory(place) || withoutTrailingSlash(place) != folder))
        return CommandResult::Refused;
    // Whatever inside could not be removed keeps the folder, and the final RMD reports that.
    TFTPFileStatusShPtrVec entries;
    if (ListRemote(folder, entries) == Outcome::Done) {
        for (const auto& entry : entries) {
            const QString path = joinRemote(folder, entry->name);
            if (isFolder(*entry))
                (void)RemoveTree(path, false);
            else
                (void)m_client.Delete(path);
        }
    }
    // RMD names the folder in full; leaving it only lets servers that refuse to remove the
    // working folder do so.
    (void)m_client.ChangeWorkingDirectory(parentFolder(folder));
    return m_client.RemoveDirectory(folder);
}

CommandResult NetBrowser::Rename(const QString& oldPath, const QString& newPath)
{
    return m_client.Rename(oldPath, newPath);
}

int NetBrowser::RenameItems(const QStringList& sources, const QStringList& targets, const QString& folder)
{
    if (!m_client.IsConnected())
        return 0;
    // Every item is tried; one that stays where it was makes the move a failure.
    bool allMoved = true;
    for (qsizetype i = 0; i < sources.size() && i < targets.size(); ++i) {
        if (m_client.Rename(sources[i], safeFormat(QStringLiteral("%s/%s"), {folder, targets[i]})) != CommandResult::Ok)
            allMoved = false;
    }
    return allMoved ? 1 : 0;
}

void NetBrowser::ResetPromptAnswers()
{
    m_skipAll = false;
    m_overwriteAll = false;
}

void NetBrowser::SetBatchRunning(bool running)
{
    m_batchRunning = running;
    if (m_operationDepth == 0)
        m_client.KeepFolderListings(running);
}

void NetBrowser::Abort()
{
    m_abortRequested = true;
    m_client.Abort();
}

// Marks one of the window's calls: the outermost begins with no abort pending, so an abort
// reaches exactly the transfer the user saw running.
class NetBrowser::OperationScope {
public:
    explicit OperationScope(NetBrowser& session)
        : m_session(session)
    {
        if (m_session.m_operationDepth++ == 0) {
            m_session.m_abortRequested = false;
            m_session.m_client.KeepFolderListings(true);
        }
    }
    ~OperationScope()
    {
        if (--m_session.m_operationDepth == 0 && !m_session.m_batchRunning)
            m_session.m_client.KeepFolderListings(false);
    }

private:
    NetBrowser& m_session;
};

// ---- transfers ----

NetBrowser::Outcome NetBrowser::TransferEnded(TransferResult clientResult)
{
    if (clientResult == TransferResult::Aborted)
        return AbortedByUser();
    return clientResult == TransferResult::Failed ? Outcome::Failed : Outcome::Done;
}

NetBrowser::Outcome NetBrowser::AbortedByUser()
{
    m_host.TransferAborted();
    m_transferActive = false;
    return Outcome::Aborted;
}

NetBrowser::SessionResult NetBrowser::DownloadFile(const QString& remotePath, const QString& target, bool siteToSite)
{
    OperationScope scope(*this);
    switch (DownloadOne(remotePath, target, siteToSite)) {
    // A file the person chose to skip is done with: the queue lets go of it.
    case Outcome::Done:
    case Outcome::Skipped: return SessionResult::Done;
    case Outcome::Aborted: return SessionResult::Aborted;
    default: return SessionResult::Failed;
    }
}

NetBrowser::SessionResult NetBrowser::UploadFile(const QString& localPath, const QString& remotePath)
{
    OperationScope scope(*this);
    switch (UploadOne(localPath, remotePath)) {
    case Outcome::Done:
    case Outcome::Skipped: return SessionResult::Done;
    case Outcome::Aborted: return SessionResult::Aborted;
    default: return SessionResult::Failed;
    }
}

NetBrowser::Outcome NetBrowser::DownloadOne(const QString& remotePath, const QString& target, bool siteToSite)
{
    QString destination = target;
    TransferResult result = TransferResult::Failed; // a transfer already running moves nothing
    if (siteToSite) {
        CFTPClient* other = m_host.OtherPaneClient();
        if (!other) {
            Log(QStringLiteral("Connect site first!"), kLogResult);
            return Outcome::Failed;
        }
        if (!m_client.IsTransferringData())
            result = CFTPClient::SiteToSiteCopy(destination, m_client, *other, remotePath, TransferType::Binary(), m_passive);
    } else {
        const Target decision = ConfirmDownloadTarget(destination, remotePath);
        if (decision == Target::Skip)
            return Outcome::Skipped;
        if (decision == Target::Fail)
            return Outcome::Failed;
        if (decision == Target::Aborted || m_abortRequested)
            return AbortedByUser();
        m_client.SetResumeMode(decision == Target::Resume);
        result = m_client.DownloadFile(remotePath, destination, TransferType::Binary(), m_passive);
    }
    Log(safeFormat(QStringLiteral("Download %s to %s ."), {remotePath, destination}), kLogResult);
    return TransferEnded(result);
}

NetBrowser::Outcome NetBrowser::UploadOne(const QString& localPath, const QString& remotePath, bool intoNewFolder)
{
    const qsizetype slash = remotePath.lastIndexOf(u'/');
    if (slash < 0)
        return Outcome::Failed;
    const QString folder = remotePath.left(slash);
    // The commands that follow name the file in full: a folder that is not there shows in them.
    (void)m_client.ChangeWorkingDirectory(folder.isEmpty() ? QStringLiteral("/") : folder);
    // Nothing is in a folder this upload has just made.
    const RemoteFile remote = intoNewFolder ? RemoteFile::Missing : CheckRemoteFile(remotePath);
    if (remote == RemoteFile::Aborted)
        return AbortedByUser();
    QString destination = remotePath;
    const Target decision = ConfirmUploadTarget(localPath, destination, remote == RemoteFile::Present);
    if (decision == Target::Skip)
        return Outcome::Skipped;
    if (decision == Target::Fail)
        return Outcome::Failed;
    if (m_abortRequested) // pressed while the prompt was open
        return AbortedByUser();
    m_client.SetResumeMode(decision == Target::Resume);
    const TransferResult result = m_client.UploadFile(localPath, destination, TransferType::Binary(), m_passive);
    Log(safeFormat(QStringLiteral("Upload %s to %s."), {localPath, destination}), kLogResult);
    return TransferEnded(result);
}

PromptFile NetBrowser::RemoteFileFacts(const QString& path)
{
    PromptFile facts;
    facts.path = path;
    facts.remote = true;
    facts.size = m_client.RemoteFileSize(path);
    QString time;
    if (m_client.FileModificationTime(path, time) == CommandResult::Ok)
        facts.time = QDateTime::fromString(time, QStringLiteral("yyyyMMddHHmmss")).toUTC();
    return facts;
}

NetBrowser::Target NetBrowser::AnswerExistingTarget(const QString& localPath, const QString& remotePath, bool download,
                                                    bool& renameAsked)
{
    renameAsked = false;
    if (m_skipAll)
        return Target::Skip;
    if (m_overwriteAll)
        return Target::Write;
    const QString caption = m_host.Language().GetText(QStringLiteral("FILE_REPLACE_DLG_TITLE"));
    const PromptFile local = PromptFile::local(localPath, download);
    const PromptFile remote = RemoteFileFacts(remotePath);
    const int answer = download ? m_host.AskFileExists(caption, remote, local) : m_host.AskFileExists(caption, local, remote);
    RememberReplaceAnswer(answer);
    switch (answer) {
    case ISessionHost::kReplaceOverwriteAll:
    case ISessionHost::kReplaceOverwrite:
        return Target::Write;
    case ISessionHost::kReplaceSkipAll:
        return Target::Skip;
    case ISessionHost::kReplaceResume:
        return Target::Resume;
    case ISessionHost::kReplaceRename:
        renameAsked = true;
        return Target::Write;
    case ISessionHost::kReplaceSkip:
        return Target::Skip;
    default: // the prompt was closed unanswered (or cancelled at shutdown): the job waits
        return Target::Fail;
    }
}

// Overwrite all and skip all hold for the rest of the batch; resume only for its own file.
void NetBrowser::RememberReplaceAnswer(int answer)
{
    if (answer == ISessionHost::kReplaceOverwriteAll)
        m_overwriteAll = true;
    else if (answer == ISessionHost::kReplaceSkipAll)
        m_skipAll = true;
}

bool NetBrowser::AskNewName(QString& name)
{
    name.clear();
    const QString title = m_host.Language().GetText(QStringLiteral("RENAME_FILE_DLG_TITLE"));
    const QString hint = m_host.Language().GetText(QStringLiteral("RENAME_FILE_DLG_HINT"));
    return m_host.AskName(title, hint, name) && !name.isEmpty();
}

NetBrowser::Target NetBrowser::ConfirmDownloadTarget(QString& localPath, const QString& remotePath)
{
    switch (CheckRemoteFile(remotePath)) {
    case RemoteFile::Aborted: return Target::Aborted;
    case RemoteFile::Missing: return Target::Fail;
    case RemoteFile::Present: break;
    }
    const QFileInfo local(localPath);
    if (!local.exists())
        return Target::Write;
    // Opening a pipe or a device for writing could wait for good.
    if (!local.isFile() && !local.isDir()) {
        Log(safeFormat(QStringLiteral("%s is no regular file."), {localPath}), kLogError);
        return Target::Fail;
    }
    bool rename = false;
    const Target decision = AnswerExistingTarget(localPath, remotePath, true, rename);
    if (!rename)
        return decision;
    const QString extension = extensionOf(local.fileName());
    do {
        QString name;
        if (!AskNewName(name))
            return Target::Skip;
        localPath = local.path() + u'/' + name + extension;
    } while (QFileInfo::exists(localPath));
    return Target::Write;
}

NetBrowser::Target NetBrowser::ConfirmUploadTarget(const QString& localPath, QString& remotePath, bool remoteExists)
{
    const QFileInfo local(localPath);
    if (!local.isFile()) {
        Log(safeFormat(QStringLiteral("Error,%s do not find!"), {localPath}), kLogError);
        return Target::Fail;
    }
    if (!remoteExists)
        return Target::Write;
    bool rename = false;
    const Target decision = AnswerExistingTarget(localPath, remotePath, false, rename);
    if (!rename)
        return decision;
    QString name;
    if (!AskNewName(name))
        return Target::Skip;
    const qsizetype slash = remotePath.lastIndexOf(u'/');
    if (slash >= 0)
        remotePath = remotePath.left(slash + 1) + name + extensionOf(local.fileName());
    return Target::Write;
}

NetBrowser::SessionResult NetBrowser::DownloadFolder(const QString& targetFolder, const QString& remoteFolder,
                                                     bool siteToSite)
{
    OperationScope scope(*this);
    CFTPClient* other = nullptr;
    if (siteToSite) {
        other = m_host.OtherPaneClient();
        if (!other) {
            Log(QStringLiteral("Connect site first!"), kLogResult);
            return SessionResult::Failed;
        }
        MakeTargetFolder(*other, targetFolder);
    } else if (!QDir().mkpath(targetFolder)) {
        return SessionResult::Failed;
    }
    switch (WalkDownload(targetFolder, remoteFolder, other)) {
    case Outcome::Aborted: return SessionResult::Aborted;
    case Outcome::Failed: return SessionResult::Failed;
    default: return SessionResult::Done;
    }
}

NetBrowser::Outcome NetBrowser::WalkDownload(const QString& target, const QString& remoteFolder, CFTPClient* otherClient)
{
    TFTPFileStatusShPtrVec entries;
    switch (ListRemote(remoteFolder, entries)) {
    case Outcome::Done: break;
    case Outcome::Aborted: return AbortedByUser();
    default: return Outcome::Failed;
    }
    Outcome outcome = Outcome::Done;
    for (const auto& entry : entries) {
        if (m_abortRequested) // pressed between two files
            return AbortedByUser();
        const QString remotePath = joinRemote(remoteFolder, entry->name);
        const QString childTarget = otherClient ? joinRemote(target, entry->name) : target + u'/' + entry->name;
        Outcome result = Outcome::Done;
        if (!isFolder(*entry)) {
            result = DownloadOne(remotePath, childTarget, otherClient != nullptr);
        } else if (otherClient) {
            MakeTargetFolder(*otherClient, childTarget);
            result = WalkDownload(childTarget, remotePath, otherClient);
        } else if (QFileInfo(childTarget).isDir() || QDir(target).mkdir(entry->name)) {
            result = WalkDownload(childTarget, remotePath, otherClient);
        } else {
            result = Outcome::Failed;
        }
        if (result == Outcome::Aborted)
            return result;
        if (result == Outcome::Failed)
            outcome = result;
    }
    return outcome;
}

NetBrowser::SessionResult NetBrowser::UploadFolder(const QString& localFolder, const QString& remoteFolder)
{
    OperationScope scope(*this);
    std::set<QString> openFolders;
    switch (WalkUpload(localFolder, remoteFolder, openFolders)) {
    case Outcome::Aborted: return SessionResult::Aborted;
    case Outcome::Failed: return SessionResult::Failed;
    default: return SessionResult::Done;
    }
}

NetBrowser::Outcome NetBrowser::WalkUpload(const QString& localFolder, const QString& remoteFolder,
                                           std::set<QString>& openFolders)
{
    const QFileInfo folder(localFolder);
    if (!folder.isDir()) {
        Log(safeFormat(QStringLiteral("Error,%s do not find!"), {localFolder + QStringLiteral("/*.*")}), kLogError);
        return Outcome::Failed;
    }
    const CommandResult made = m_client.MakeDirectory(remoteFolder);
    if (made == CommandResult::Failed)
        return Outcome::Failed;
    // A link back to a folder being walked would never end.
    const QString canonical = folder.canonicalFilePath();
    if (!openFolders.insert(canonical).second)
        return Outcome::Done;
    Outcome outcome = Outcome::Done;
    const QFileInfoList entries = QDir(localFolder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (m_abortRequested) { // pressed between two files
            outcome = AbortedByUser();
            break;
        }
        const QString remotePath = joinRemote(remoteFolder, entry.fileName());
        Outcome result = Outcome::Done;
        if (entry.isDir())
            result = WalkUpload(entry.filePath(), remotePath, openFolders);
        else if (entry.isFile())
            result = UploadOne(entry.filePath(), remotePath, made == CommandResult::Ok);
        else
            continue; // sockets, pipes, broken links
        if (result == Outcome::Aborted) {
            outcome = result;
            break;
        }
        if (result == Outcome::Failed)
            outcome = result;
    }
    openFolders.erase(canonical);
    return outcome;
}

// ---- progress and speed ----

void NetBrowser::StartProgress(qint64 size)
{
    m_transferred = 0;
    m_windowBytes = 0;
    m_lastSpeedReport = platform::steadyNow();
    m_lastPositionReport = m_lastSpeedReport;
    m_positionReported = 0;
    m_finished = false;
    m_host.ProgressRange(size);
    m_host.ProgressPosition(0);
}

void NetBrowser::CountBytes(qint64 count)
{
    if (m_finished || count <= 0)
        return;
    m_transferred += quint64(count);
    const Clock::time_point now = platform::steadyNow();
    if (now - m_lastSpeedReport < kSpeedWindow) {
        m_windowBytes += quint64(count);
    } else {
        // Bytes of the last window of at least a second, as the status bar has always shown them.
        m_lastSpeedReport = now;
        QString speed;
        FormatFileSize(speed, m_windowBytes);
        m_host.SpeedText(speed);
        m_windowBytes = 0;
    }
    if (now - m_lastPositionReport >= kPositionInterval) {
        m_lastPositionReport = now;
        m_positionReported = m_transferred;
        m_host.ProgressPosition(qint64(m_transferred));
    }
}

void NetBrowser::EndProgress()
{
    if (m_finished)
        return;
    if (m_positionReported != m_transferred)
        m_host.ProgressPosition(qint64(m_transferred));
    m_finished = true;
    m_host.ProgressPosition(0);
    m_host.SpeedText(QStringLiteral("0.0KB"));
}

// ---- observer ----

void NetBrowser::NotifyError(const QString& message, const char*, int)
{
    Log(message, kLogError);
}

void NetBrowser::NotifyReceiveEnd(qint64 totalBytes)
{
    NotifyDownloadEnd(kGoUpPath, kGoUpPath, totalBytes);
}

void NetBrowser::NotifyDataIn(const char* buffer, qint64 count)
{
    NotifyDataOut(buffer, count);
}

void NetBrowser::NotifyDataOut(const char*, qint64 count)
{
    CountBytes(count);
}

void NetBrowser::NotifyDownloadStart(const QString& remotePath, const QString& localPath, qint64 remoteSize)
{
    NotifyUploadStart(localPath, remotePath, remoteSize);
}

void NetBrowser::NotifyUploadStart(const QString&, const QString&, qint64 localSize)
{
    StartProgress(localSize);
}

void NetBrowser::NotifyDownloadEnd(const QString& remotePath, const QString& localPath, qint64 remoteSize)
{
    NotifyUploadEnd(localPath, remotePath, remoteSize);
}

void NetBrowser::NotifyUploadEnd(const QString&, const QString&, qint64)
{
    EndProgress();
}

void NetBrowser::NotifyCommand(const QString& command)
{
    if (command.isEmpty())
        return;
    // The keep-alive would flood the log every ten seconds.
    if (command.startsWith(QStringLiteral("NOOP"))) {
        m_suppressNextReply = true;
        return;
    }
    if (command.startsWith(QStringLiteral("ABOR")))
        m_abortSent = true;
    if (command.startsWith(QStringLiteral("PASS ")))
        Log(QStringLiteral("PASS *******\n"), kLogCommand);
    else
        Log(command + u'\n', kLogCommand);
}

void NetBrowser::NotifyReply(const QString& reply)
{
    if (m_suppressNextReply) {
        m_suppressNextReply = false;
        return;
    }
    if (reply.isEmpty())
        return;
    const int flags = (reply.at(0) == u'4' || reply.at(0) == u'5') ? kLogError : kLogReply;
    for (const QString& piece : reply.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        Log(piece + u'\n', flags);
}

void NetBrowser::NotifyFileExists(const QString&)
{
    m_host.ShowMessage(QStringLiteral("File exist already!\n"));
}
