/*
 * Shows one remote folder listing as rows and sends the user's opens, refreshes, creations,
 * deletions, renames, moves and queued downloads to a session worker. The worker's results come
 * back through the host callbacks in the middle section, which show listings, set button states
 * and start or stop the keep-alive timer. Attach has to run first because it builds the host, the
 * worker and the report in that order, each needing the one before. The flags m_hasSession,
 * m_connected and m_lost track the session and decide what the menu greys and when pings run.
 * Dragging is drawn by hand with a label over the window, not with a system drag.
 */
#include "tormise/gui/panes/RemoteDirListCtrl.h"

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/SafeFormat.h"
#include "skin/Artwork.h"
#include "skin/ControlId.h"
#include "skin/MenuXP.h"
#include "tormise/ftp/FtpHelpers.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/ftp/SiteRecords.h"
#include "tormise/gui/dialogs/FileReplaceDlg.h"
#include "tormise/gui/dialogs/NewFolderOrFileDlg.h"
#include "tormise/gui/frame/FramePane.h"
#include "tormise/gui/frame/MessageRoutes.h"
#include "tormise/gui/panes/SortMenu.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

using tormise::RemoteEntry;
using tormise::RemoteSnapshot;

namespace {

// Joins with a single slash. A root "/" or an empty folder gives "/name", so "/" and "a.txt" give
// "/a.txt", and "/pub" and "a.txt" give "/pub/a.txt".
QString joinRemote(const QString& folder, const QString& name)
{
    return folder == u"/" || folder.isEmpty() ? u'/' + name : folder + u'/' + name;
}

// Draws the overlay at the top-left corner of a copy of the base, so the base picture itself is
// left unchanged.
QPixmap withOverlay(const QPixmap& base, const QPixmap& overlay)
{
    QPixmap combined = base;
    QPainter painter(&combined);
    painter.drawPixmap(0, 0, overlay);
    return combined;
}

// Unpacks a 0x00BBGGRR value: the lowest byte is red, the next is green and the third is blue. For
// example, 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
QColor fromColorRef(std::uint32_t colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

} // namespace

// Sets the list's look, its icons and actions and the keep-alive timer, then shows an empty
// snapshot so the list starts from a known empty state.
CRemoteDirListCtrl::CRemoteDirListCtrl(tormise::IFrameRouter& router, tormise::IFramePane& pane,
                                       const CLanguageManager& language, QWidget* parent)
    : CListCtrl_Sortable(parent), m_router(router), m_pane(pane), m_language(language)
{
    skin::setControlId(this, IDC);
    Header()->setSectionsMovable(false);
    setMouseTracking(true);
    SetShowSelectionAlways(true);
    const QFileIconProvider icons;
    const QPixmap folder = icons.icon(QFileIconProvider::Folder).pixmap(16, 16);
    const QPixmap file = icons.icon(QFileIconProvider::File).pixmap(16, 16);
    const QPixmap cached = skin::loadIcon(192).pixmap(16, 16);
    // In the order of tormise::remoterow's images.
    SetImageList({skin::loadIcon(187).pixmap(16, 16), folder, file, withOverlay(folder, cached), withOverlay(file, cached)});
    createActions();
    connect(this, &CNListCtrlEx::itemDoubleClicked, this, [this](CNListCtrlEx*, int item) { onDoubleClick(item); });
    // Pings only while a worker exists and a session has been reported. The connect, transfer and
    // loss handlers start and stop this timer.
    connect(&m_keepAlive, &QTimer::timeout, this, [this] {
        if (m_worker && m_hasSession)
            m_worker->KeepAlive();
    });
    Display(tormise::RemoteSnapshot{});
}

CRemoteDirListCtrl::~CRemoteDirListCtrl() = default;

// Must run before the pane is used. The host answers the worker's prompts on this list, the worker
// runs jobs on the context's runner, and the report carries results back here. Selection summaries
// start only once this connection is made.
void CRemoteDirListCtrl::Attach(const RemotePaneContext& context)
{
    m_context = context;
    m_host = std::make_unique<tormise::QueuedSessionHost>(this, *this, context.paneColour, m_language, *context.connecting);
    m_worker = std::make_unique<tormise::RemoteSessionWorker>(*context.runner, *m_host, context.siteFile);
    m_report = std::make_unique<tormise::QueuedSessionReport>(this, *this, *m_worker);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { onSelectionChanged(); });
}

// Stops pings first. It then cancels pending prompts so no dialog is left waiting, aborts the
// running job and closes the session. Without Attach there is nothing to stop beyond the timer.
void CRemoteDirListCtrl::Shutdown()
{
    m_keepAlive.stop();
    if (!m_worker)
        return;
    m_host->cancelPrompts();
    m_worker->Abort();
    m_worker->Close();
}

// The columns are added only once. Later calls only refresh the header texts and widths, for
// example after a language change.
void CRemoteDirListCtrl::InsertColumns()
{
    if (GetColumnCount() == 0) {
        InsertColumn(0, QStringLiteral("Name"), LVCFMT_LEFT);
        InsertColumn(1, QStringLiteral("Size"), LVCFMT_RIGHT);
        InsertColumn(2, QStringLiteral("Modify"), LVCFMT_LEFT);
    }
    SetTexts();
    ResizeColumns();
}

void CRemoteDirListCtrl::ResizeColumns()
{
    // A tenth and a fifth of the width, but never less than a size and a time need: the
    // name takes what is left.
    const int width = viewport()->width();
    const int padding = 16;
    const int size = qMax(int(width * 0.1), fontMetrics().horizontalAdvance(QStringLiteral("1023.00 MB")) + padding);
    const int time = qMax(int(width * 0.2), fontMetrics().horizontalAdvance(QStringLiteral("2026-12-31 23:59")) + padding);
    // For example, with an 800-pixel viewport, a size text 70 wide and a time text 110 wide: size
    // = max(80, 86) = 86 and time = max(160, 126) = 160. The name column then gets max(240, 554) =
    // 554.
    setColumnWidth(0, qMax(int(width * 0.3), width - size - time));
    setColumnWidth(1, size);
    setColumnWidth(2, time);
}

void CRemoteDirListCtrl::SetTexts()
{
    SetHeadings({m_language.GetText("REMOTE_LIST_NAME"), m_language.GetText("REMOTE_LIST_SIZE"),
                 m_language.GetText("REMOTE_LIST_TIME")});
    // Row 0 is the parent row. Its text is set again here so it follows the current language.
    if (Rows()->row(0))
        Rows()->setCell(0, 0, m_language.GetText("REMOTE_PARENT_FOLDER"));
    m_commands->SetTexts(m_language);
}

bool CRemoteDirListCtrl::busy() const
{
    // A context pointer that is missing counts as not set.
    return (m_context.transferRunning && *m_context.transferRunning) || (m_context.connecting && *m_context.connecting);
}

// ---- the session host, on the window's thread ----

void CRemoteDirListCtrl::LogLine(const QString& text, int flags)
{
    // Without a log callback the line is dropped.
    if (m_context.logLine)
        m_context.logLine(text, flags);
}

void CRemoteDirListCtrl::ProgressRange(qint64 size)
{
    m_router.ProgressBegin(size);
}

void CRemoteDirListCtrl::ProgressPosition(qint64 bytes)
{
    m_router.ProgressPosition(bytes);
}

void CRemoteDirListCtrl::SpeedText(const QString& text)
{
    m_router.ShowSpeed(text);
}

void CRemoteDirListCtrl::TransferAborted()
{
    emit transferAborted();
}

void CRemoteDirListCtrl::ShowMessage(const QString& text)
{
    platform::showMessage({QStringLiteral("Tormise"), text});
}

// Returns the replace dialog's exec code unchanged as the worker's answer.
int CRemoteDirListCtrl::AskFileExists(const QString& captionPrefix, const PromptFile& newFile, const PromptFile& existingFile)
{
    CFileReplaceDlg dialog(m_language, this);
    dialog.SetCaptionPrefix(captionPrefix);
    dialog.SetFiles(newFile, existingFile);
    return dialog.exec();
}

bool CRemoteDirListCtrl::AskName(const QString& title, const QString& hint, QString& name)
{
    CNewFolderOrFileDlg dialog(m_language, this);
    dialog.SetTitle(title);
    dialog.SetHint(hint);
    // Only an accepted dialog writes name. Cancelling returns false and leaves name untouched.
    if (dialog.exec() != 1)
        return false;
    name = dialog.Name();
    return true;
}

// ---- workers ----

void CRemoteDirListCtrl::startKeepAlive()
{
    // QTimer::start restarts a timer that is already running, so repeated calls do not stack
    // pings.
    m_keepAlive.start(platform::timerInterval(std::chrono::seconds(m_context.keepAliveSeconds)));
}

// The opposite pane calls this around its transfers. Resuming restarts pings only on a live
// connection, so a lost or closed session stays quiet.
void CRemoteDirListCtrl::PauseKeepAlive(bool pause)
{
    if (pause)
        m_keepAlive.stop();
    else if (m_connected)
        startKeepAlive();
}

// Shared start of both connect forms. It keeps the site name for summaries and queue entries, and
// stops pings. It also clears the connected and lost flags until ConnectFinished reports. Without
// a worker nothing starts and it returns false.
bool CRemoteDirListCtrl::beginConnect(const QString& siteName)
{
    if (!m_worker)
        return false;
    m_siteName = siteName;
    m_keepAlive.stop();
    m_connected = false;
    m_lost = false;
    emit buttonState(tormise::IDirectoryPane::kQuickConnectButton, false);
    return true;
}

void CRemoteDirListCtrl::StartConnect(const QString& siteName)
{
    if (beginConnect(siteName))
        m_worker->StartConnect(siteName);
}

void CRemoteDirListCtrl::StartConnect(const CFtpSiteInfo& site)
{
    // A site without a name is shown under its address.
    if (beginConnect(site.name.isEmpty() ? site.address : site.name))
        m_worker->StartConnect(site);
}

void CRemoteDirListCtrl::StartDisconnect()
{
    if (!m_worker)
        return;
    m_keepAlive.stop();
    m_worker->StartDisconnect();
}

// Pauses pings on both panes and greys Disconnect for the whole transfer, and DownloadFinished
// undoes both. Returns 1 once the job is handed to the worker, and 0 without a worker.
int CRemoteDirListCtrl::StartDownload(const QString& source, const QString& destination, bool folder, bool siteToSite)
{
    if (!m_worker)
        return 0;
    m_keepAlive.stop();
    m_router.PauseOppositeKeepAlive(&m_pane, true);
    m_siteToSite = siteToSite;
    emit buttonState(tormise::IDirectoryPane::kDisconnectButton, false);
    m_worker->StartDownload(source, destination, folder, siteToSite);
    return 1;
}

// Same steps as StartDownload. UploadFinished restores the pings and the Disconnect button.
int CRemoteDirListCtrl::StartUpload(const QString& localPath, const QString& remotePath)
{
    if (!m_worker)
        return 0;
    m_keepAlive.stop();
    m_router.PauseOppositeKeepAlive(&m_pane, true);
    emit buttonState(tormise::IDirectoryPane::kDisconnectButton, false);
    m_worker->StartUpload(localPath, remotePath);
    return 1;
}

void CRemoteDirListCtrl::ReconnectNow()
{
    if (m_worker)
        m_worker->ReconnectNow();
}

void CRemoteDirListCtrl::Abort()
{
    if (m_worker)
        m_worker->Abort();
}

void CRemoteDirListCtrl::ResetPromptAnswers()
{
    if (m_worker)
        m_worker->ResetPromptAnswers();
}

// On failure only the buttons change. On success the folder is announced (an empty path shown as
// "/"), the lost tint is removed and the listing is shown.
void CRemoteDirListCtrl::ConnectFinished(bool connected, tormise::RemoteRows listing)
{
    m_hasSession = true; // a failed session stays the pane's until the next connect
    m_connected = connected;
    if (!connected) {
        emit buttonState(tormise::IDirectoryPane::kQuickConnectButton, true);
        emit buttonState(tormise::IDirectoryPane::kDisconnectButton, false);
        return;
    }
    emit buttonState(tormise::IDirectoryPane::kDisconnectButton, true);
    startKeepAlive();
    const QString path = listing.snapshot.path;
    emit folderShown(path.isEmpty() ? QStringLiteral("/") : path, true);
    setLostColours(false);
    Display(std::move(listing));
}

void CRemoteDirListCtrl::Disconnected()
{
    // Clearing the session makes Listed ignore any listing that still arrives.
    m_hasSession = false;
    m_connected = false;
    Display(tormise::RemoteSnapshot{});
    emit buttonState(tormise::IDirectoryPane::kDisconnectButton, false);
}

void CRemoteDirListCtrl::Listed(bool ok, tormise::RemoteRows listing)
{
    // Listings that arrive after Disconnected are dropped. A failed listing still shows what came
    // back but announces no folder.
    if (!m_hasSession)
        return;
    const QString path = listing.snapshot.path;
    Display(std::move(listing));
    if (ok)
        emit folderShown(path.isEmpty() ? QStringLiteral("/") : path, false);
}

// Unlike ConnectFinished, the path is announced exactly as given, with an empty path not mapped to
// "/".
void CRemoteDirListCtrl::Reconnected(bool connected, tormise::RemoteRows listing)
{
    m_hasSession = true;
    m_connected = connected;
    if (!connected)
        return;
    emit folderShown(listing.snapshot.path, false);
    setLostColours(false);
    Display(std::move(listing));
    emit buttonState(tormise::IDirectoryPane::kDisconnectButton, true);
    emit buttonState(tormise::IDirectoryPane::kQuickConnectButton, false);
    m_lost = false;
    // The keep-alive watches the new connection as it did the old one.
    startKeepAlive();
}

// Keeps the rows but tints the background and offers Quick Connect again. m_lost marks this state
// until a reconnect or a new connect.
void CRemoteDirListCtrl::ConnectionLost(const QString&)
{
    setLostColours(true);
    m_connected = false;
    m_lost = true;
    m_keepAlive.stop();
    emit buttonState(tormise::IDirectoryPane::kDisconnectButton, false);
    emit buttonState(tormise::IDirectoryPane::kQuickConnectButton, true);
}

// Refreshes the opposite pane, passing 1 for a site-to-site copy, then resumes pings on both sides
// and re-enables Disconnect. An aborted download reports no transfer end, and any other result is
// reported with the 0x20 bit added.
void CRemoteDirListCtrl::DownloadFinished(const QString& source, int result, bool siteToSite)
{
    emit downloadFinished(source, result);
    m_router.RefreshOpposite(&m_pane, siteToSite ? 1 : 0);
    if (m_connected)
        startKeepAlive();
    m_router.PauseOppositeKeepAlive(&m_pane, false);
    emit buttonState(tormise::IDirectoryPane::kDisconnectButton, true);
    if (result != int(NetBrowser::SessionResult::Aborted))
        emit transferFinished(source, result | 0x20);
}

void CRemoteDirListCtrl::UploadFinished(const QString& path, int result)
{
    if (m_connected)
        startKeepAlive();
    m_router.PauseOppositeKeepAlive(&m_pane, false);
    emit buttonState(tormise::IDirectoryPane::kDisconnectButton, true);
    // Every upload end is reported, with the 0x10 bit added to the result.
    emit transferFinished(path, result | 0x10);
}

void CRemoteDirListCtrl::setLostColours(bool lost)
{
    QPalette colours = palette();
    // Only the Base colour changes. A lost pane takes kLostColour, otherwise the application's
    // base colour comes back.
    colours.setColor(QPalette::Base, lost ? fromColorRef(kLostColour) : QApplication::palette().color(QPalette::Base));
    setPalette(colours);
    viewport()->update();
}

// ---- display ----

void CRemoteDirListCtrl::Display(const RemoteSnapshot& snapshot)
{
    // Builds rows from the snapshot, then shows them the same way as a worker listing.
    Display(tormise::MakeRemoteRows(snapshot));
}

void CRemoteDirListCtrl::Display(tormise::RemoteRows listing)
{
    // The first row, when present, gets the parent-folder text and empty size and time cells.
    if (!listing.rows.empty())
        listing.rows.front().cells = {m_language.GetText("REMOTE_PARENT_FOLDER"), QString(), QString()};
    m_snapshot = std::move(listing.snapshot);
    m_rowEntries = std::move(listing.rowEntries);
    // An open name edit is cancelled without renaming before the rows change, since its row may no
    // longer exist.
    endLabelEdit(false);
    SetItems(std::move(listing.rows));
    // The new rows are unselected; clearing them reports no selection change by itself.
    emit buttonState(tormise::IDirectoryPane::kRemoteTransferButton, false);
    // Even the zero summary names the site.
    emit summaryChanged(platform::safeFormat(QStringLiteral("%d?%d?%d?0.0 KB?%s?"), {0, 0, 0, SiteName()}));
}

const RemoteEntry* CRemoteDirListCtrl::entryOf(int item) const
{
    // Row 0 (the parent) and rows past the end have no entry. m_rowEntries maps a shown row to its
    // index in the snapshot's entries, which lets sorting reorder rows while the entries stay in
    // place.
    if (item <= 0 || item >= int(m_rowEntries.size()))
        return nullptr;
    return &m_snapshot.entries[size_t(m_rowEntries[size_t(item)])];
}

QList<int> CRemoteDirListCtrl::selectedEntries() const
{
    // The parent row is removed and the rest sorted, so callers get list order whatever order the
    // rows were clicked in.
    QList<int> items = GetSelectedItems();
    items.removeAll(0);
    std::sort(items.begin(), items.end());
    return items;
}

bool CRemoteDirListCtrl::Sort(int column, bool ascending)
{
    // Refused while busy or disconnected. The false result keeps sortBy from moving the header
    // marks, though sortBy has already stored the new flags.
    if (busy() || !m_connected)
        return false;
    // The rows shown are put in the new order, not made again.
    tormise::RemoteRows shown{std::move(m_snapshot), {}, std::move(m_rowEntries)};
    shown.rows.reserve(size_t(GetItemCount()));
    for (int item = 0; item < GetItemCount(); ++item)
        shown.rows.push_back(*Rows()->row(item));
    Display(tormise::SortRemoteRows(std::move(shown), column, ascending));
    return true;
}

// ---- the user ----

void CRemoteDirListCtrl::onDoubleClick(int item)
{
    // Ignored while busy. Row 0 goes up, and any other row opens only if it is a folder.
    if (item < 0 || busy())
        return;
    (void)OpenItem(item == 0, item); // the listing that follows resets the summary
}

int CRemoteDirListCtrl::OpenItem(bool goUp, int item)
{
    // Returns 1 once a job was started and waited for. It returns 0 when there is no worker or
    // site, and also when the row has no entry or is a file.
    if (!m_worker || m_siteName.isEmpty())
        return 0;
    if (goUp) {
        m_worker->OpenItem(true, QString());
        waitForJob();
        return 1;
    }
    const RemoteEntry* entry = entryOf(item);
    if (!entry || !entry->folder)
        return 0;
    m_worker->OpenItem(false, entry->name);
    waitForJob();
    return 1;
}

void CRemoteDirListCtrl::ListPath(const QString& path)
{
    if (!m_worker || !m_connected)
        return;
    m_worker->ListPath(path);
    waitForJob();
}

void CRemoteDirListCtrl::waitForJob()
{
    m_waited.waitFor(*m_context.runner);
}

void CRemoteDirListCtrl::Refresh()
{
    if (!m_worker || m_siteName.isEmpty())
        return;
    m_worker->Refresh();
    waitForJob();
}

// Counts files and folders among the selected entries and adds up sizes parsed back from the Size
// column text. The fields are joined by '?' as files, folders, both, total size and site. For
// example, two files and one folder give "2?1?3?…".
QString CRemoteDirListCtrl::SelectionSummary() const
{
    int files = 0;
    int folders = 0;
    std::uint64_t total = 0;
    for (const int item : selectedEntries()) {
        const RemoteEntry* entry = entryOf(item);
        if (!entry)
            continue;
        (entry->folder ? folders : files) += 1;
        total += ParseFileSize(GetItemText(item, 1));
    }
    QString size;
    FormatFileSize(size, total);
    return platform::safeFormat(QStringLiteral("%d?%d?%d?%s?%s?"), {files, folders, files + folders, size, SiteName()});
}

void CRemoteDirListCtrl::onSelectionChanged()
{
    // Transfer needs both a selection and a chosen local folder.
    const bool any = !selectedEntries().isEmpty();
    const QString local = m_context.localFolder ? m_context.localFolder() : QString();
    emit buttonState(tormise::IDirectoryPane::kRemoteTransferButton, any && !local.isEmpty());
    // The summary is sent only while connected, so a lost pane keeps its last summary.
    if (m_connected)
        emit summaryChanged(SelectionSummary());
}

// Queues each selected entry as a download into the local folder. When the opposite pane is
// remote, each entry is instead queued as a site-to-site copy into that site's current folder.
// Returns 0 while a transfer runs, when nothing is selected, when a plain download has no local
// folder, or when the opposite site is not connected.
int CRemoteDirListCtrl::QueueSelection()
{
    const QList<int> items = selectedEntries();
    if ((m_context.transferRunning && *m_context.transferRunning) || items.isEmpty())
        return 0;
    const int colour = m_context.paneColour;
    // Set before the checks below and kept for the transfer that follows.
    m_siteToSite = m_router.IsOppositeRemote(&m_pane);
    const QString localFolder = m_context.localFolder ? m_context.localFolder() : QString();
    if (localFolder.isEmpty() && !m_siteToSite) {
        LogLine(QStringLiteral("Please select local path first!"), NetBrowser::kLogError | colour);
        return 0;
    }
    if (m_siteToSite && !m_router.IsOppositeConnected(&m_pane)) {
        LogLine(QStringLiteral("Please login some ftp site first!"), NetBrowser::kLogError | colour);
        return 0;
    }
    const QString otherSite = m_router.OppositeSiteName(&m_pane);
    const QString otherPath = m_siteToSite ? m_router.OppositeRemotePath(&m_pane) : QString();
    for (const int item : items) {
        const RemoteEntry* entry = entryOf(item);
        if (!entry)
            continue;
        // Exactly one slash separates the local parts: "/home/u" and "a.txt" give "/home/u/a.txt",
        // and "/home/u/" keeps its own slash.
        const QString destination = m_siteToSite ? joinRemote(otherPath, entry->name)
                                                 : localFolder + (localFolder.endsWith(u'/') ? QString() : QStringLiteral("/")) + entry->name;
        // 0x20: a file, the folder bit's opposite.
        const int kind = entry->folder ? QueueEntry::kFolder : 0x20;
        const int direction = m_siteToSite ? QueueEntry::kFromSite | QueueEntry::kSecondSite : QueueEntry::kDownloadFlags;
        m_router.AddToQueue({.source = joinRemote(m_snapshot.path, entry->name),
                             .destination = destination,
                             .sizeText = GetItemText(item, 1),
                             .remark = platform::safeFormat(QStringLiteral("Download to %s"), {m_siteToSite ? otherSite : destination}),
                             .flags = kind | direction,
                             .site = m_siteName,
                             .secondSite = otherSite});
    }
    return 1;
}

void CRemoteDirListCtrl::createActions()
{
    // clang-format off
    m_commands = std::make_unique<CommandActions>(this, std::initializer_list<CommandActions::Command>{
        {ID_MENU_REMOTE_TRANSFER, TextKey("ID_MENU_REMOTE_TRANSFER"), [this] { transferSelection(); }},
        {ID_MENU_LOCAL_QUEUE, TextKey("ID_MENU_LOCAL_QUEUE"), [this] { (void)QueueSelection(); }}, // nothing selected queues nothing
        {ID_MENU_REMOTE_CREATE_FOLDER, TextKey("ID_MENU_REMOTE_CREATE_FOLDER"), [this] { createItem(true); }},
        {ID_MENU_REMOTE_CREATE_FILE, TextKey("ID_MENU_REMOTE_CREATE_FILE"), [this] { createItem(false); }},
        {ID_MENU_REMOTE_DELETE, TextKey("ID_MENU_REMOTE_DELETE"), [this] { deleteSelection(); }},
        {ID_MENU_REMOTE_RENAME, TextKey("ID_MENU_REMOTE_RENAME"), [this] { renameSelection(); }},
        {ID_MENU_REMOTE_REFRESH, TextKey("ID_MENU_REMOTE_REFRESH"), [this] { Refresh(); }},
    }, [this] { return commandsAllowed(); });
    // clang-format on
    m_commands->SetTexts(m_language);
}

QAction* CRemoteDirListCtrl::CommandAction(int commandId) const
{
    return m_commands->Action(commandId);
}

// On an empty spot the item commands grey out. Without a session, creation, sorting and refresh
// grey out. Ids chosen in the sort submenu go through OnCommand.
std::unique_ptr<CMenuXP> CRemoteDirListCtrl::BuildContextMenu(bool onItem)
{
    auto menu = std::make_unique<CMenuXP>(this);
    const auto add = [&](int id, bool grey) { menu->AppendAction(CommandAction(id), grey ? CMenuXP::MF_GRAYED : 0u); };
    const bool noSession = !m_hasSession;
    add(ID_MENU_REMOTE_TRANSFER, !onItem);
    add(ID_MENU_LOCAL_QUEUE, !onItem);
    menu->addSeparator();
    add(ID_MENU_REMOTE_CREATE_FOLDER, noSession);
    add(ID_MENU_REMOTE_CREATE_FILE, noSession);
    add(ID_MENU_REMOTE_DELETE, !onItem);
    add(ID_MENU_REMOTE_RENAME, !onItem);
    menu->addSeparator();
    CMenuXP* sortMenu = tormise::BuildSortMenu(m_language, m_sortFlags, false, menu.get());
    sortMenu->setTitle(m_language.GetText("ID_MENU_REMOTE_SORTBY"));
    sortMenu->setEnabled(!noSession);
    menu->addMenu(sortMenu);
    connect(sortMenu, &CMenuXP::command, this, [this](int id) { OnCommand(id); });
    menu->addSeparator();
    add(ID_MENU_REMOTE_REFRESH, noSession);
    return menu;
}

void CRemoteDirListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex at = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    // A right click on the parent row shows no menu at all.
    if (at.isValid() && at.row() == 0)
        return;
    const std::unique_ptr<CMenuXP> menu = BuildContextMenu(at.isValid());
    (void)menu->exec(event->globalPos()); // the chosen action has run
}

// No command while a transfer runs or without a session worker.
bool CRemoteDirListCtrl::commandsAllowed() const
{
    return !(m_context.transferRunning && *m_context.transferRunning) && m_worker;
}

void CRemoteDirListCtrl::OnCommand(int commandId)
{
    // Ids known to CommandActions run there. Any other id is tried as a sort id, but only while
    // commands are allowed, and SortFlagsAfter turns it into new flags or none.
    if (m_commands->Run(commandId) || !commandsAllowed())
        return;
    if (const std::optional<unsigned> flags = tormise::SortFlagsAfter(commandId, m_sortFlags))
        sortBy(*flags);
}

void CRemoteDirListCtrl::transferSelection()
{
    // The queue runs only when something was queued.
    if (QueueSelection())
        m_router.RunQueue();
}

void CRemoteDirListCtrl::deleteSelection()
{
    std::vector<tormise::RemoteSessionWorker::Item> items;
    for (const int item : selectedEntries())
        if (const RemoteEntry* entry = entryOf(item))
            items.push_back({entry->name, entry->folder});
    // Nothing selected means no question is asked. Otherwise one question covers every selected
    // entry.
    if (items.empty())
        return;
    const auto answer = platform::showMessage({QStringLiteral("Tormise"), m_language.GetText("DELETE_SURE"),
                                               platform::MessageButtons::YesNo, platform::MessageIcon::Question});
    if (answer == platform::MessageAnswer::Yes) {
        m_worker->DeleteItems(items);
        waitForJob();
    }
}

void CRemoteDirListCtrl::createItem(bool folder)
{
    QString name;
    // A cancelled dialog or an empty name creates nothing.
    if (!AskName(m_language.GetText(folder ? "ID_DLG_TITLE_CREATE_NEW_FOLDER" : "ID_DLG_TITLE_CREATE_NEW_FILE"),
                 m_language.GetText(folder ? "IDC_STATIC_HINT_FOLDER" : "IDC_STATIC_HINT_FILE"), name)
        || name.isEmpty())
        return;
    if (folder)
        m_worker->MakeDirectory(name);
    else
        m_worker->CreateEmptyFile(name);
}

void CRemoteDirListCtrl::renameSelection()
{
    const QList<int> items = selectedEntries();
    // Only the first selected row in list order is edited.
    if (!items.isEmpty())
        EditLabel(items.front());
}

// The flags keep the chosen key: a direction applies to it.
void CRemoteDirListCtrl::sortBy(unsigned flags)
{
    m_sortFlags = flags;
    const bool ascending = (m_sortFlags & tormise::sortflag::kAscending) != 0;
    // Size wins over date, and date over name. Flags with kSize pick column 1, flags with kDate
    // pick column 2, and otherwise column 0 is used.
    const int column = m_sortFlags & tormise::sortflag::kSize ? 1 : m_sortFlags & tormise::sortflag::kDate ? 2
                                                                                                           : 0;
    if (Sort(column, ascending)) {
        m_sortColumn = column;
        m_ascending = ascending;
        UpdateHeaderMarks();
    }
}

// ---- rename in place ----

void CRemoteDirListCtrl::EditLabel(int item)
{
    const RemoteEntry* entry = entryOf(item);
    if (!entry)
        return;
    // Any open edit is dropped first. Enter and losing focus both commit, and because endLabelEdit
    // clears m_labelEditor before acting, the second signal finds no editor and does nothing.
    endLabelEdit(false);
    m_oldName = entry->name;
    auto* editor = new QLineEdit(entry->name, viewport());
    editor->setGeometry(visualRect(Rows()->index(item, 0)));
    editor->selectAll();
    editor->show();
    editor->setFocus();
    connect(editor, &QLineEdit::returnPressed, this, [this] { endLabelEdit(true); });
    connect(editor, &QLineEdit::editingFinished, this, [this] { endLabelEdit(true); });
    m_labelEditor = editor;
}

void CRemoteDirListCtrl::endLabelEdit(bool keep)
{
    if (!m_labelEditor)
        return;
    QLineEdit* editor = m_labelEditor;
    // The editor is detached first, so any nested call returns at once.
    m_labelEditor = nullptr;
    const QString typed = editor->text();
    editor->hide();
    editor->deleteLater();
    // A rename is sent only for a non-empty name that differs from the old one ignoring case. For
    // example, "Readme" to "README" renames nothing.
    if (keep && !typed.isEmpty() && typed.compare(m_oldName, Qt::CaseInsensitive) != 0 && m_worker)
        m_worker->Rename(m_oldName, typed);
}

void CRemoteDirListCtrl::resizeEvent(QResizeEvent* event)
{
    CListCtrl_Sortable::resizeEvent(event);
    ResizeColumns();
}

void CRemoteDirListCtrl::keyPressEvent(QKeyEvent* event)
{
    // Escape cancels an open edit. F2 goes through OnCommand, so it obeys the same guard as the
    // menu.
    if (event->key() == Qt::Key_Escape && m_labelEditor) {
        endLabelEdit(false);
        return;
    }
    if (event->key() == Qt::Key_F2) {
        OnCommand(ID_MENU_REMOTE_RENAME);
        return;
    }
    CListCtrl_Sortable::keyPressEvent(event);
}

// ---- moving items into a folder by dragging ----

void CRemoteDirListCtrl::mousePressEvent(QMouseEvent* event)
{
    m_pressAt = event->position().toPoint();
    // Records whether the press hit a selected row, so that moves before a drag do not replace the
    // selection.
    m_pressOnSelection = selectedEntries().contains(indexAt(m_pressAt).row());
    CListCtrl_Sortable::mousePressEvent(event);
}

void CRemoteDirListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // A drag starts only after the system start-drag distance and only from a selected row other
    // than the parent. The dragged names are captured now, since the rows may change before the
    // drop.
    if (!m_dragging && (event->buttons() & Qt::LeftButton)
        && (at - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        const int item = indexAt(m_pressAt).row();
        const QList<int> items = selectedEntries();
        if (item > 0 && items.contains(item)) {
            m_dragging = true;
            m_dragItem = item;
            m_dragNames.clear();
            for (const int selected : items)
                m_dragNames << GetItemText(selected, 0);
            showDragPicture(items);
        }
    }
    if (!m_dragging) {
        // A press on a selected item drags the whole selection: the hand's small moves before
        // the drag begins must not select anew.
        if (!((event->buttons() & Qt::LeftButton) && m_pressOnSelection))
            CListCtrl_Sortable::mouseMoveEvent(event);
        return;
    }
    moveDragPicture(event->globalPosition().toPoint());
    const int over = indexAt(at).row();
    // Any row except the parent and the dragged rows shows as droppable. Whether the row is a
    // folder is checked only in DropOnto.
    const bool droppable = over > 0 && !m_dragNames.contains(GetItemText(over, 0));
    viewport()->setCursor(droppable ? Qt::ArrowCursor : Qt::ForbiddenCursor);
    // Repaints only when the highlighted target actually changes.
    if ((droppable ? over : -1) != m_dropTarget) {
        m_dropTarget = droppable ? over : -1;
        viewport()->update();
    }
}

void CRemoteDirListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        CListCtrl_Sortable::mouseReleaseEvent(event);
        onSelectionChanged(); // a click on the row still selected turns Transfer on again
        return;
    }
    m_dragging = false;
    viewport()->setCursor(Qt::ArrowCursor);
    delete m_dragPicture;
    const int target = indexAt(event->position().toPoint()).row();
    m_dropTarget = -1;
    viewport()->update();
    // Releasing on the pressed row does nothing. Any other row, or no row (-1), goes to DropOnto,
    // which makes the real checks.
    if (target != m_dragItem)
        DropOnto(target, m_dragNames);
}

void CRemoteDirListCtrl::showDragPicture(const QList<int>& items)
{
    delete m_dragPicture;
    // On the window, above everything in it: a drop counts only over this list.
    m_dragPicture = new QLabel(window());
    // Mouse events pass through the label, so the list under it keeps getting the moves and the
    // release.
    m_dragPicture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dragPicture->setPixmap(DragPicture(items));
    m_dragPicture->adjustSize();
    m_dragPicture->show();
    m_dragPicture->raise();
}

void CRemoteDirListCtrl::moveDragPicture(const QPoint& globalCursor)
{
    if (m_dragPicture)
        m_dragPicture->move(window()->mapFromGlobal(globalCursor) + QPoint(kDragPictureOffset, kDragPictureOffset));
}

void CRemoteDirListCtrl::DropOnto(int target, const QStringList& names)
{
    const RemoteEntry* folder = entryOf(target);
    // Only a folder entry that is not among the dragged names takes the move. A row with no entry,
    // such as -1 or the parent, is ignored.
    if (!folder || !folder->folder || names.contains(folder->name) || !m_worker)
        return;
    m_worker->MoveItems(names, folder->name);
    waitForJob();
}

void CRemoteDirListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    CListCtrl_Sortable::drawRow(painter, option, index);
    // A 2-pixel highlight frame is drawn inside the current drop target, never on the parent row.
    if (index.row() == m_dropTarget && m_dropTarget > 0) {
        painter->save();
        painter->setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
        painter->restore();
    }
}
