/*
 * Shows the local helper's folder as a list and runs the local side's commands on it. Fill and
 * sortRows turn the helper's rows into list rows, with the parent row first, then folders, then
 * files. Each list row stores its helper index, so names, paths and sizes are read back from the
 * helper. Opening, renaming, creating, deleting, copying and dragging change the disk through the
 * helper or the local file functions, and the list is then refilled. Selections are reported
 * through summaryChanged and transferPossible, and uploads go to the frame router as queue entries
 * for the opposite pane's site.
 */
#include "tormise/gui/panes/LocalDirListCtrl.h"

#include "platform/Launcher.h"
#include "platform/MessageBox.h"
#include "platform/SafeFormat.h"
#include "skin/Artwork.h"
#include "skin/MenuXP.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/ftp/LocalFileHelper.h"
#include "tormise/ftp/ProtocolLog.h"
#include "tormise/gui/app/FtpApp.h"
#include "tormise/gui/frame/FramePane.h"
#include "tormise/gui/frame/MessageRoutes.h"
#include "tormise/gui/panes/LocalIcons.h"
#include "tormise/gui/panes/SortMenu.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QProgressDialog>
#include <QScopeGuard>

#include <algorithm>
#include <climits>

using tormise::LocalFileHelper;
using tormise::LocalRow;

namespace {

constexpr char kAbortQuestion[] = "Do you really want to abort?";
constexpr char kUploadRemark[] = "upload to %s";
constexpr char kSecondSiteNone[] = "Empty";

QPixmap iconPixmap(const QIcon& icon)
{
    return icon.pixmap(16, 16);
}

// The text comparison of the sort: without case, then by code unit so the order is total.
int compareText(const QString& a, const QString& b)
{
    // Example: "abc" and "ABC" fold equal, so the plain compare decides, and "ABC" comes first
    // because 'A' is below 'a'.
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded : a.compare(b);
}

} // namespace

CLocalDirListCtrl::CLocalDirListCtrl(LocalFileHelper& helper, const CLanguageManager& language,
                                     tormise::IFrameRouter& router, tormise::IFramePane* pane, QWidget* parent)
    : CNListCtrlEx(parent), m_helper(helper), m_language(language), m_router(router), m_pane(pane)
{
    SetStripedRows(1);
    SetSortable(0); // the menu sorts, keeping the parent row first
    SetShowSelectionAlways(true);
    setAcceptDrops(true);
    // Drops arrive at the viewport, so both it and the widget accept them.
    viewport()->setAcceptDrops(true);
    // A row's image is its icon's place in the list.
    QList<QPixmap> images;
    // Image i of the list is the icon of enum value i, for the values 0 through Desktop, so
    // item.image = int(row.icon) in fillInOrder picks the matching picture.
    for (int icon = 0; icon <= int(LocalRow::Icon::Desktop); ++icon)
        images.append(iconPixmap(tormise::localIcon(LocalRow::Icon(icon))));
    SetImageList(images);
    InsertColumn(0, QString(), LVCFMT_LEFT);
    InsertColumn(1, QString(), LVCFMT_RIGHT);
    InsertColumn(2, QString(), LVCFMT_RIGHT);
    InsertColumn(3, QString(), LVCFMT_LEFT);
    // Must run before SetTexts, which also sets the command texts through m_commands.
    createActions();
    SetTexts(m_helper.isAtComputer());
    // Used by createItem; a cancelled dialog yields an empty name, which stops the creation there.
    m_askName = [this](const QString& title, const QString& label) {
        return QInputDialog::getText(this, title, label);
    };
    connect(this, &CNListCtrlEx::itemDoubleClicked, this, [this](CNListCtrlEx*, int item) { OpenRow(item); });
    // Selection changes made during a refill are not reported; fillInOrder reports the empty
    // selection itself once it is done.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_filling)
            reportSelection();
    });
}

void CLocalDirListCtrl::SetTexts(bool totalSpaceColumn)
{
    static constexpr TextKey kKeys[] = {TextKey("LOCAL_LIST_NAME"), TextKey("LOCAL_LIST_SIZE"),
                                        TextKey("LOCAL_LIST_TYPE")};
    for (int column = 0; column < 3; ++column)
        Rows()->setHeaderData(column, Qt::Horizontal, m_language.GetText(kKeys[column]));
    Rows()->setHeaderData(3, Qt::Horizontal,
                          m_language.GetText(totalSpaceColumn ? TextKey("LOCAL_LIST_TOTAL_SPACE") : TextKey("LOCAL_LIST_TIME")));
    m_commands->SetTexts(m_language);
}

void CLocalDirListCtrl::resizeEvent(QResizeEvent* event)
{
    CNListCtrlEx::resizeEvent(event);
    const int width = viewport()->width();
    // Columns start at 50, 10, 20 and 20 percent of the viewport; a 400-pixel viewport gives 200,
    // 40, 80 and 80.
    int widths[] = {width * 50 / 100, width * 10 / 100, width * 20 / 100, width * 20 / 100};
    // The size and time columns always fit their widest texts; the name column gives the room.
    const std::pair<int, QString> widest[] = {{1, QStringLiteral("1024.00 MB")}, {3, QStringLiteral("2026-12-31 23:59")}};
    for (const auto& [column, text] : widest) {
        const int needed = fontMetrics().horizontalAdvance(text) + 16;
        // A column that is too narrow takes its shortfall from the name column: if column 1 needs
        // 86 pixels and has 40, it gets 86 and the name column drops from 200 to 154.
        if (widths[column] < needed) {
            widths[0] -= needed - widths[column];
            widths[column] = needed;
        }
    }
    for (int column = 0; column < 4; ++column)
        header()->resizeSection(column, widths[column]);
}

// ---- rows ---------------------------------------------------------------------------------

void CLocalDirListCtrl::Fill()
{
    const QList<LocalRow>& rows = m_helper.rows();
    QList<int> order;
    order.reserve(rows.size());
    // Helper index 0 is taken as the parent row and stays first. All folders follow, then all
    // files, each group in the helper's order; rows of any other kind are not shown.
    order.append(0);
    for (int index = 1; index < rows.size(); ++index)
        if (rows[index].kind == LocalRow::kFolder)
            order.append(index);
    for (int index = 1; index < rows.size(); ++index)
        if (rows[index].kind == LocalRow::kFile)
            order.append(index);
    fillInOrder(order);
}

void CLocalDirListCtrl::fillInOrder(const QList<int>& helperRows)
{
    // While this is true, the selectionChanged handler stays quiet, so clearing and refilling
    // emits no summaries for rows that are going away.
    m_filling = true;
    const QList<LocalRow>& rows = m_helper.rows();
    std::vector<CListRowsModel::Row> items;
    items.reserve(helperRows.size());
    for (int index : helperRows) {
        const LocalRow& row = rows[index];
        CListRowsModel::Row item;
        item.cells = QStringList{row.name, row.sizeText, row.typeText, row.timeText};
        // The item data packs the kind and the helper index, and helperRowOf divides by 2 to get
        // the index back, which holds while kind is 0 or 1: kind 1 at index 5 stores 11, and 11 /
        // 2 is 5.
        item.data = row.kind + 2 * index;
        item.image = int(row.icon);
        items.push_back(std::move(item));
    }
    clearSelection();
    SetItems(std::move(items));
    m_filling = false;
    // The refill took the selection with it: the panel and the Transfer button must say so.
    emit summaryChanged(QString::fromLatin1(kZeroSummary));
    emit transferPossible(false);
}

int CLocalDirListCtrl::helperRowOf(int item) const
{
    return GetItemData(item).toInt() / 2;
}

QString CLocalDirListCtrl::nameOf(int item) const
{
    const int index = helperRowOf(item);
    const QList<LocalRow>& rows = m_helper.rows();
    // An index outside the helper's rows gives an empty name.
    return index >= 0 && index < rows.size() ? rows[index].name : QString();
}

QString CLocalDirListCtrl::pathOfRow(int item) const
{
    // Row 0, the parent row, has no path of its own and gives an empty string.
    return item > 0 ? m_helper.pathOf(nameOf(item)) : QString();
}

QList<int> CLocalDirListCtrl::SelectedRows() const
{
    QList<int> rows = GetSelectedItems();
    rows.removeAll(0); // the parent row is never part of a selection
    return rows;
}

void CLocalDirListCtrl::sortRows(unsigned flags)
{
    const QList<LocalRow>& rows = m_helper.rows();
    QList<int> order;
    // Starts from the order shown now, with row 0 left out, so the stable sort keeps equal keys in
    // their present order.
    for (int item = 1; item < GetItemCount(); ++item)
        order.append(helperRowOf(item));
    const bool descending = flags & tormise::sortflag::kDescending;
    // The first flag that is set decides the key, checked in the order size, date, type, with name
    // otherwise; dates compare as their texts.
    const auto key = [&](const LocalRow& a, const LocalRow& b) {
        if (flags & tormise::sortflag::kSize)
            return a.bytes < b.bytes ? -1 : (a.bytes > b.bytes ? 1 : 0);
        if (flags & tormise::sortflag::kDate)
            return compareText(a.timeText, b.timeText);
        if (flags & tormise::sortflag::kType)
            return compareText(a.typeText, b.typeText);
        return compareText(a.name, b.name);
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int compared = key(rows[a], rows[b]);
        return descending ? compared > 0 : compared < 0;
    });
    // The parent row goes back in front, and folders stay above files whatever the key and the
    // direction.
    QList<int> sorted{0};
    for (int kind : {LocalRow::kFolder, LocalRow::kFile})
        for (int index : order)
            if (rows[index].kind == kind)
                sorted.append(index);
    fillInOrder(sorted);
}

// ---- opening ------------------------------------------------------------------------------

void CLocalDirListCtrl::OpenRow(int row)
{
    if (row < 0 || row >= GetItemCount())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The scope guard restores the cursor on every return below, including the early one for row
    // 0.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    if (row == 0) {
        // Row 0 asks the helper for the parent folder; only an opened folder refills the list.
        if (m_helper.openItem(QString(), true) == LocalFileHelper::kOpenedFolder)
            afterFolderOpened();
        return;
    }
    const QString name = nameOf(row);
    switch (m_helper.openItem(name, false)) {
    case LocalFileHelper::kOpenedFolder: afterFolderOpened(); break;
    // A file is handed to the desktop's default program; a path that no longer exists, or that is
    // a folder, is passed over without a log line.
    case LocalFileHelper::kFileOrTop: {
        // Pictures are "printed" there, which on this desktop opens them as any file.
        const QFileInfo info(m_helper.pathOf(name));
        if (info.exists() && !info.isDir() && !platform::openDocument(info.absoluteFilePath()))
            logLine(QStringLiteral("File %1 can not be opened!").arg(info.absoluteFilePath()));
        break;
    }
    case LocalFileHelper::kNothing: break;
    }
}

void CLocalDirListCtrl::afterFolderOpened()
{
    Fill();
    emit folderOpened(m_helper.currentPath());
}

void CLocalDirListCtrl::refreshAndFill()
{
    // A kFileOrTop result from the refresh leaves the list as it is.
    if (m_helper.refresh() != LocalFileHelper::kFileOrTop)
        Fill();
}

// ---- selection ----------------------------------------------------------------------------

QString CLocalDirListCtrl::SelectionSummary() const
{
    int files = 0;
    int folders = 0;
    std::uint64_t bytes = 0;
    const QList<LocalRow>& rows = m_helper.rows();
    // Folders are counted but add no bytes; only files add to the total.
    for (int item : SelectedRows()) {
        const LocalRow& row = rows[helperRowOf(item)];
        if (row.kind == LocalRow::kFolder) {
            ++folders;
        } else {
            ++files;
            bytes += std::uint64_t(row.bytes);
        }
    }
    QString total;
    FormatFileSize(total, bytes);
    // Fields are separated by '?': two files of 1 and 2 bytes with one folder give 2, 1 and 3 as
    // the first three fields, then the formatted total of 3 bytes.
    return QStringLiteral("%1?%2?%3?%4?xxx.xxx.xxx.xxx?").arg(files).arg(folders).arg(files + folders).arg(total);
}

void CLocalDirListCtrl::reportSelection()
{
    emit summaryChanged(SelectionSummary());
    // Transfer is possible only away from the computer level, with the opposite pane connected and
    // at least one row other than the parent selected.
    emit transferPossible(!m_helper.isAtComputer() && remoteConnected() && !SelectedRows().isEmpty());
}

bool CLocalDirListCtrl::remoteConnected() const
{
    return m_router.IsOppositeConnected(m_pane);
}

bool CLocalDirListCtrl::transferRunning() const
{
    const CftpApp* app = CftpApp::instance();
    // Without an application object, no transfer counts as running.
    return app && app->m_transferRunning;
}

void CLocalDirListCtrl::logLine(const QString& text)
{
    // Lines are logged as errors in the colour the router gives this pane.
    m_router.LogLine(text, protocollog::kError | m_router.PaneColourOf(m_pane));
}

// ---- uploads ------------------------------------------------------------------------------

bool CLocalDirListCtrl::QueueSelection()
{
    // Nothing is queued at the computer level or while a transfer runs; the false answer keeps
    // transferSelection from starting the queue.
    if (m_helper.isAtComputer() || transferRunning())
        return false;
    const QList<int> selected = SelectedRows();
    QString remoteFolder = m_router.OppositeRemotePath(m_pane);
    // A root folder becomes empty, so the destination reads "/name" and not "//name"; a folder
    // "/pub" gives "/pub/name".
    if (remoteFolder == QLatin1String("/"))
        remoteFolder.clear();
    const QString site = m_router.OppositeSiteName(m_pane);
    for (int item : selected) {
        const QString name = nameOf(item);
        const QFileInfo info(m_helper.pathOf(name)); // exact: a name may begin or end with a blank
        QueueEntry entry;
        entry.source = info.absoluteFilePath();
        entry.destination = remoteFolder + u'/' + name;
        // Folders get a size of 0 and files their byte count.
        FormatFileSize(entry.sizeText, info.isDir() ? 0 : std::uint64_t(info.size()));
        entry.remark = platform::safeFormat(QString::fromLatin1(kUploadRemark), {site});
        entry.flags = QueueEntry::kUploadFlags;
        entry.site = site;
        entry.secondSite = QString::fromLatin1(kSecondSiteNone);
        if (!entry.isWritable()) {
            // queue.dat keeps its fields apart by '?': such a name would break every later field
            logLine(QStringLiteral("File %1 can not be queued: its name holds '?'!").arg(entry.source));
            continue;
        }
        m_router.AddToQueue(entry);
    }
    // True whenever something was selected, even when every entry was skipped for a '?' in its
    // name; transferSelection then still runs the queue.
    return !selected.isEmpty();
}

// ---- menu ---------------------------------------------------------------------------------

void CLocalDirListCtrl::createActions()
{
    // clang-format off
    m_commands = std::make_unique<CommandActions>(this, std::initializer_list<CommandActions::Command>{
        {ID_MENU_LOCAL_TRANSFER, TextKey("ID_MENU_LOCAL_TRANSFER"), [this] { transferSelection(); }},
        {ID_MENU_LOCAL_QUEUE, TextKey("ID_MENU_LOCAL_QUEUE"), [this] { (void)QueueSelection(); }}, // nothing selected queues nothing
        {ID_MENU_REMOTE_CREATE_FOLDER, TextKey("ID_MENU_REMOTE_CREATE_FOLDER"), [this] { createItem(true); }},
        {ID_MENU_REMOTE_CREATE_FILE, TextKey("ID_MENU_REMOTE_CREATE_FILE"), [this] { createItem(false); }},
        {ID_MENU_LOCAL_MOVE, TextKey("ID_MENU_LOCAL_MOVE"), [this] { markSelection(true); }},
        {ID_MENU_LOCAL_COPY, TextKey("ID_MENU_LOCAL_COPY"), [this] { markSelection(false); }},
        {ID_MENU_LOCAL_PAST, TextKey("ID_MENU_LOCAL_PAST"), [this] { pasteMarked(); }},
        {ID_MENU_REMOTE_DELETE, TextKey("ID_MENU_REMOTE_DELETE"), [this] { deleteSelection(); }},
        {ID_MENU_REMOTE_RENAME, TextKey("ID_MENU_REMOTE_RENAME"), [this] { renameSelection(); }},
        {ID_MENU_REMOTE_REFRESH, TextKey("ID_MENU_REMOTE_REFRESH"), [this] { refreshAndFill(); }},
    });
    // clang-format on
    m_commands->SetTexts(m_language);
}

QAction* CLocalDirListCtrl::CommandAction(int commandId) const
{
    return m_commands->Action(commandId);
}

// Greyed: every file command at the computer level, the commands on rows without a row,
// paste with nothing marked, move and copy while something is marked, transfers without a
// remote connection.
bool CLocalDirListCtrl::greyed(int id, bool onRow) const
{
    const bool onRowsOnly = id == ID_MENU_LOCAL_TRANSFER || id == ID_MENU_LOCAL_QUEUE || id == ID_MENU_REMOTE_RENAME
                            || id == ID_MENU_REMOTE_DELETE || id == ID_MENU_LOCAL_MOVE;
    // The first clause relies on the numeric order of the command ids: every id from transfer to
    // paste inclusive counts as a file command.
    return (m_helper.isAtComputer() && id >= ID_MENU_LOCAL_TRANSFER && id <= ID_MENU_LOCAL_PAST)
           || (!onRow && onRowsOnly) || (m_marked.isEmpty() && id == ID_MENU_LOCAL_PAST)
           || (!m_marked.isEmpty() && (id == ID_MENU_LOCAL_MOVE || id == ID_MENU_LOCAL_COPY))
           || (!remoteConnected() && (id == ID_MENU_LOCAL_TRANSFER || id == ID_MENU_LOCAL_QUEUE));
}

std::unique_ptr<CMenuXP> CLocalDirListCtrl::BuildMenu(bool onRow)
{
    auto menu = std::make_unique<CMenuXP>(this);
    // Each item reuses the command's action from m_commands, so choosing it runs the same handler
    // as the command table; only the greyed state is worked out for each menu.
    const auto add = [&](int id) { menu->AppendAction(CommandAction(id), greyed(id, onRow) ? CMenuXP::MF_GRAYED : 0); };
    add(ID_MENU_LOCAL_TRANSFER);
    add(ID_MENU_LOCAL_QUEUE);
    menu->addSeparator();
    add(ID_MENU_REMOTE_CREATE_FOLDER);
    add(ID_MENU_REMOTE_CREATE_FILE);
    menu->addSeparator();
    add(ID_MENU_LOCAL_MOVE);
    add(ID_MENU_LOCAL_COPY);
    add(ID_MENU_LOCAL_PAST);
    menu->addSeparator();
    add(ID_MENU_REMOTE_DELETE);
    add(ID_MENU_REMOTE_RENAME);
    menu->addSeparator();
    CMenuXP* sort = tormise::BuildSortMenu(m_language, m_sortFlags, true, menu.get());
    sort->setTitle(m_language.GetText(TextKey("ID_MENU_REMOTE_SORTBY")));
    // Sort items are not in the command table; their ids come through OnCommand, which turns them
    // into new sort flags.
    connect(sort, &CMenuXP::command, this, [this](int id) { OnCommand(id); });
    menu->addMenu(sort);
    menu->addSeparator();
    add(ID_MENU_REMOTE_REFRESH);
    return menu;
}

void CLocalDirListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click below the last row gives an invalid index, so the commands that need a row are
    // greyed.
    const bool onRow = indexAt(viewport()->mapFromGlobal(event->globalPos())).isValid();
    // The menu lives until exec returns and is freed with the unique_ptr when the handler ends.
    const std::unique_ptr<CMenuXP> menu = BuildMenu(onRow);
    (void)menu->exec(event->globalPos()); // the chosen action has run
}

void CLocalDirListCtrl::OnCommand(int commandId)
{
    // Commands in the table run and return; any other id is tried as a sort command and is
    // otherwise ignored.
    if (m_commands->Run(commandId))
        return;
    if (const std::optional<unsigned> flags = tormise::SortFlagsAfter(commandId, m_sortFlags)) {
        m_sortFlags = *flags;
        sortRows(m_sortFlags);
    }
}

void CLocalDirListCtrl::transferSelection()
{
    // The queue runs, and the opposite pane's counters reset, only when QueueSelection reports a
    // selection.
    if (QueueSelection()) {
        m_router.RunQueue();
        m_router.ResetOppositeCounters(m_pane);
    }
}

void CLocalDirListCtrl::markSelection(bool move)
{
    if (m_helper.isAtComputer())
        return;
    // A new marking replaces the old one; marking with nothing selected clears all marks and sets
    // no cursor.
    m_marked.clear();
    for (int item : SelectedRows())
        m_marked.append(pathOfRow(item));
    m_markedMove = move;
    if (!m_marked.isEmpty())
        viewport()->setCursor(skin::loadCursor(m_markedMove ? 188 : 189));
}

void CLocalDirListCtrl::deleteSelection()
{
    if (m_helper.isAtComputer())
        return;
    QStringList paths;
    for (int item : SelectedRows())
        paths.append(pathOfRow(item));
    // The list is refreshed even when nothing was deleted or some deletions failed.
    if (!paths.isEmpty() && !DeleteLocalFiles(paths))
        logLine(QStringLiteral("Some files could not be moved to the trash!"));
    refreshAndFill();
}

void CLocalDirListCtrl::renameSelection()
{
    // Only the first selected row is renamed; the rename ends in FinishLabelEdit.
    if (const QList<int> rows = SelectedRows(); !rows.isEmpty())
        EditLabel(rows.first());
}

void CLocalDirListCtrl::createItem(bool folder)
{
    if (m_helper.isAtComputer())
        return;
    const QString name = m_askName(
        m_language.GetText(folder ? TextKey("ID_DLG_TITLE_CREATE_NEW_FOLDER") : TextKey("ID_DLG_TITLE_CREATE_NEW_FILE")),
        m_language.GetText(folder ? TextKey("IDC_STATIC_HINT_FOLDER") : TextKey("IDC_STATIC_HINT_FILE")));
    if (name.isEmpty())
        return;
    // A slash would place the item in another folder, and the dot names stand for this folder or
    // its parent, so these are refused before the disk is touched.
    if (name.contains(u'/') || name == QLatin1String(".") || name == QLatin1String("..")) {
        logLine(QStringLiteral("%1 is no name for a file or folder!").arg(name));
        return;
    }
    const QString path = QDir(m_helper.currentPath()).filePath(name);
    if (QFileInfo::exists(path)) {
        platform::showMessage({QStringLiteral("Tormise"), QStringLiteral("Already Exist!")});
        return;
    }
    bool made = false;
    if (folder) {
        made = QDir().mkdir(path);
    } else {
        QFile file(path);
        // NewOnly fails on a file that appeared after the check above, so an existing file is not
        // emptied.
        made = file.open(QIODevice::NewOnly | QIODevice::WriteOnly);
    }
    if (!made)
        logLine(QStringLiteral("%1 can not be created!").arg(path));
    refreshAndFill();
}

LocalFileOperationHost CLocalDirListCtrl::operationHost(const QString& title)
{
    // A 0 to 0 range shows a busy bar until the first progress call sets a maximum. The dialog is
    // a child of this list, and the callers delete it through findChildren after the operation.
    auto* progress = new QProgressDialog(title, m_language.GetText(TextKey("BTN_CANCEL")), 0, 0, this);
    progress->setWindowTitle(title);
    progress->setWindowModality(Qt::WindowModal);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(0);
    // Cancel asks first; the dialog stays up until the answer.
    disconnect(progress, &QProgressDialog::canceled, progress, &QProgressDialog::cancel);
    // Shared between the canceled slot and the progress callback, both of which outlive this
    // function.
    auto cancelled = std::make_shared<bool>(false);
    connect(progress, &QProgressDialog::canceled, progress, [cancelled] { *cancelled = true; });
    LocalFileOperationHost host;
    host.replace = [this](const QString& target) {
        const QString text = platform::safeFormat(m_language.GetText(TextKey("LOCAL_REPLACE_ASK")), {target});
        return platform::showMessage({QStringLiteral("Tormise"), text, platform::MessageButtons::YesNo,
                                      platform::MessageIcon::Question})
               == platform::MessageAnswer::Yes;
    };
    host.progress = [progress, cancelled](qint64 done, qint64 total) {
        // Counts above INT_MAX are clamped because the dialog takes int; in a 5 GB copy the bar
        // sits at its maximum once 2147483647 bytes are done.
        progress->setMaximum(int(std::min<qint64>(total, INT_MAX)));
        progress->setValue(int(std::min<qint64>(done, INT_MAX)));
        // Events are processed here, so a click on Cancel reaches the canceled slot while the
        // operation runs.
        QCoreApplication::processEvents();
        if (!*cancelled)
            return true;
        *cancelled = false;
        return platform::showMessage({QStringLiteral("Tormise"), QString::fromLatin1(kAbortQuestion),
                                      platform::MessageButtons::YesNo, platform::MessageIcon::Question})
               != platform::MessageAnswer::Yes;
    };
    return host;
}

void CLocalDirListCtrl::pasteMarked()
{
    if (m_helper.isAtComputer() || m_marked.isEmpty())
        return;
    // Marks are cleared afterwards whether or not every file was done, so a failed paste needs a
    // new marking.
    const bool move = m_markedMove;
    const QString title = m_language.GetText(move ? TextKey("LOCAL_MOVE_TITLE") : TextKey("LOCAL_COPY_TITLE"));
    const LocalFileOperationHost host = operationHost(title);
    const bool done = CopyOrMoveLocalFiles(m_helper.currentPath(), m_marked,
                                           move ? LocalFileOperation::Move : LocalFileOperation::Copy, &host);
    for (QProgressDialog* progress : findChildren<QProgressDialog*>(Qt::FindDirectChildrenOnly))
        progress->deleteLater();
    if (!done)
        logLine(QStringLiteral("Some files were not %1!").arg(move ? QStringLiteral("moved") : QStringLiteral("copied")));
    m_marked.clear();
    viewport()->setCursor(Qt::ArrowCursor);
    refreshAndFill();
}

// ---- rename -------------------------------------------------------------------------------

void CLocalDirListCtrl::EditLabel(int row)
{
    // The parent row, rows out of range and the computer level can not be renamed.
    if (row <= 0 || row >= GetItemCount() || m_helper.isAtComputer())
        return;
    m_editedName = nameOf(row);
    // Any previous editor is removed before a new one replaces it.
    delete m_labelEdit;
    m_labelEdit = new QLineEdit(m_editedName, viewport());
    const QModelIndex index = Rows()->index(row, 0);
    scrollTo(index);
    // The editor covers the name cell to the right of the icon area.
    m_labelEdit->setGeometry(visualRect(index).adjusted(kIconAreaWidth, 0, 0, 0));
    m_labelEdit->selectAll();
    m_labelEdit->installEventFilter(this);
    m_labelEdit->show();
    m_labelEdit->setFocus();
    connect(m_labelEdit, &QLineEdit::editingFinished, this, [this, edit = m_labelEdit] {
        // An editor that was cancelled or replaced no longer matches m_labelEdit, so its late
        // editingFinished, such as one on focus loss, renames nothing.
        if (edit != m_labelEdit)
            return;
        m_labelEdit = nullptr;
        edit->deleteLater();
        FinishLabelEdit(edit->text());
    });
}

bool CLocalDirListCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (m_labelEdit && watched == m_labelEdit && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Escape keeps the old name.
        QLineEdit* edit = m_labelEdit;
        // Clearing m_labelEdit first makes the editingFinished that follows when the editor loses
        // focus do nothing.
        m_labelEdit = nullptr;
        m_editedName.clear();
        edit->deleteLater();
        setFocus();
        return true;
    }
    return CNListCtrlEx::eventFilter(watched, event);
}

void CLocalDirListCtrl::FinishLabelEdit(const QString& newName)
{
    const QString oldName = m_editedName;
    m_editedName.clear();
    // Names differing only in case are different names here.
    if (m_helper.isAtComputer() || newName.isEmpty() || newName == oldName)
        return;
    // A failed rename leaves the list unrefreshed.
    if (!m_helper.rename(oldName, newName))
        return;
    refreshAndFill();
}

// ---- dragging -----------------------------------------------------------------------------

void CLocalDirListCtrl::mousePressEvent(QMouseEvent* event)
{
    m_pressPoint = event->position().toPoint();
    // Whether the press hit a selected row decides in mouseMoveEvent whether small moves may
    // change the selection.
    m_pressOnSelection = SelectedRows().contains(indexAt(m_pressPoint).row());
    CNListCtrlEx::mousePressEvent(event);
    // The marked cursor is set again after the base handling of the press.
    if (!m_marked.isEmpty())
        viewport()->setCursor(skin::loadCursor(m_markedMove ? 188 : 189));
}

void CLocalDirListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    CNListCtrlEx::mouseReleaseEvent(event);
    // Every click reports, not only a new selection: a transfer turns the Transfer button off,
    // and a click on the row still selected turns it on again.
    if (!m_filling)
        reportSelection();
}

void CLocalDirListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_marked.isEmpty())
        viewport()->setCursor(skin::loadCursor(m_markedMove ? 188 : 189));
    // The drag starts once the left button has moved at least the platform's drag distance,
    // measured as the Manhattan length from the press point.
    if ((event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        startDrag();
        return;
    }
    // A press on a selected row drags the whole selection: the hand's small moves before the
    // drag begins must not select anew.
    if ((event->buttons() & Qt::LeftButton) && m_pressOnSelection)
        return;
    CNListCtrlEx::mouseMoveEvent(event);
}

void CLocalDirListCtrl::startDrag()
{
    const QList<int> rows = SelectedRows();
    if (m_helper.isAtComputer() || rows.isEmpty())
        return;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The folder travels with the row numbers, so a drop can check that the rows still belong to
    // the folder shown.
    out << m_helper.currentPath() << rows;
    auto* dragged = new QMimeData;
    dragged->setData(QString::fromLatin1(kDragFormat), bytes);
    auto* drag = new QDrag(this);
    drag->setMimeData(dragged);
    drag->setPixmap(DragPicture(rows));
    drag->setHotSpot(QPoint(-kDragPictureOffset, -kDragPictureOffset)); // below and right of the cursor
    // exec blocks until the drag ends; a drop on this list moves the files in DropOnRow.
    drag->exec(Qt::MoveAction);
}

QList<int> CLocalDirListCtrl::rowsOf(const QMimeData* dragged) const
{
    QList<int> rows;
    if (!dragged || !dragged->hasFormat(QString::fromLatin1(kDragFormat)))
        return rows;
    QDataStream in(dragged->data(QString::fromLatin1(kDragFormat)));
    QString folder;
    in >> folder >> rows;
    if (folder != m_helper.currentPath())
        rows.clear(); // rows of a folder no longer shown
    return rows;
}

bool CLocalDirListCtrl::CanDropOn(int target, const QList<int>& dragged) const
{
    // A drop needs a real target row other than the parent row, and the target can not be one of
    // the dragged rows.
    if (m_helper.isAtComputer() || dragged.isEmpty() || target <= 0 || target >= GetItemCount()
        || dragged.contains(target))
        return false;
    const QList<LocalRow>& rows = m_helper.rows();
    const int index = helperRowOf(target);
    // Only plain folders take drops; a folder row with another icon is refused.
    return rows[index].kind == LocalRow::kFolder && rows[index].icon == LocalRow::Icon::Folder;
}

bool CLocalDirListCtrl::DropOnRow(int target, const QList<int>& dragged)
{
    if (!CanDropOn(target, dragged))
        return false;
    // The parent row and row numbers out of range are skipped.
    QStringList paths;
    for (int item : dragged)
        if (item > 0 && item < GetItemCount())
            paths.append(pathOfRow(item));
    const LocalFileOperationHost host = operationHost(m_language.GetText(TextKey("LOCAL_MOVE_TITLE")));
    // The files move into the target folder's path, with the same replace and cancel questions as
    // a paste.
    const bool moved = m_helper.moveFiles(pathOfRow(target), paths, &host);
    for (QProgressDialog* progress : findChildren<QProgressDialog*>(Qt::FindDirectChildrenOnly))
        progress->deleteLater();
    // The list is refilled from the helper's rows even when the move failed part way.
    Fill();
    if (!moved)
        logLine(QStringLiteral("Some files were not moved!"));
    return moved;
}

void CLocalDirListCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QString::fromLatin1(kDragFormat)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CLocalDirListCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    int target = indexAt(event->position().toPoint()).row();
    if (CanDropOn(target, rowsOf(event->mimeData()))) {
        event->acceptProposedAction();
    } else {
        target = -1;
        event->ignore();
    }
    // m_dropRow is the highlighted target, or -1 for none; the viewport repaints only when it
    // changes.
    if (target != m_dropRow) {
        m_dropRow = target;
        viewport()->update();
    }
}

void CLocalDirListCtrl::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dropRow = -1;
    viewport()->update();
    CNListCtrlEx::dragLeaveEvent(event);
}

void CLocalDirListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    CNListCtrlEx::drawRow(painter, option, index);
    if (index.row() != m_dropRow)
        return;
    painter->save();
    painter->setPen(palette().color(QPalette::Highlight));
    // A frame around the target row, to the right of the icon area, marks where the files will go.
    painter->drawRect(option.rect.adjusted(kIconAreaWidth, 0, -1, -1));
    painter->restore();
}

void CLocalDirListCtrl::dropEvent(QDropEvent* event)
{
    const int target = indexAt(event->position().toPoint()).row();
    const QList<int> dragged = rowsOf(event->mimeData());
    // The highlight is removed before the drop is checked, so it also goes away when the drop is
    // refused.
    m_dropRow = -1;
    viewport()->update();
    if (!CanDropOn(target, dragged)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    (void)DropOnRow(target, dragged); // a move not fully done is logged there
}
