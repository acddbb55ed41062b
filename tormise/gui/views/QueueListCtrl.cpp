/*
 * Shows the transfer queue's entries as rows and keeps them in step with the TransferQueue that
 * reads and writes queue.dat. Attach loads the queue and builds the rows, the port, the bridge and
 * the worker. AddEntry, deleteSelected, clearAll and OnJobFinished change the queue first and then
 * the rows at the same positions. startRun hands the QueueWorker a host of callbacks: dispatch
 * asks the frame through the QueuedFramePort, and ended is posted back through the WorkerBridge to
 * onRunEnded. m_runActive blocks a second run, and the shared transferRunning flag, set for a
 * run's length, blocks the menu's editing commands through editable.
 */
#include "tormise/gui/views/QueueListCtrl.h"

#include "skin/Artwork.h"
#include "skin/ControlId.h"
#include "skin/MenuXP.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/gui/frame/FrameRouter.h"
#include "tormise/gui/frame/MessageRoutes.h"

#include <QContextMenuEvent>

#include <algorithm>
#include <numeric>

namespace {

constexpr int kErrorColour = 4;

} // namespace

// Each command pairs its id with its menu text key and the action that OnCommand or the chosen
// menu item runs.
CQueueListCtrl::CQueueListCtrl(tormise::IFrameRouter& router,
                               const CLanguageManager& language, QWidget* parent)
    : CListCtrl_SortItemsEx(parent), m_router(router), m_language(language),
      m_commands(this, {
                           // The queue's commands do nothing while a transfer runs or without a queue.
                           {ID_MENU_QUEUE_TRNASFER, TextKey("ID_MENU_QUEUE_TRNASFER"),
                            [this] {
                                if (editable())
                                    (void)RunRows(GetSelectedItems()); // no rows run nothing
                            }},
                           {ID_MENU_QUEUE_DELETE, TextKey("ID_MENU_QUEUE_DELETE"),
                            [this] {
                                if (editable())
                                    deleteSelected();
                            }},
                           {ID_MENU_QUEUE_CLEAR, TextKey("ID_MENU_QUEUE_CLEAR"),
                            [this] {
                                if (editable())
                                    clearAll();
                            }},
                           {ID_MENU_QUEUE_SCRIPT, TextKey("ID_MENU_QUEUE_SCRIPT"), [this] { emit scriptListWanted(); }},
                       })
{
    skin::setControlId(this, IDC);
    Header()->setSectionsMovable(false);
    SetShowSelectionAlways(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    QList<QPixmap> images;
    // Row images are indices into this list, so the order of the ids matters.
    for (const int id : {150, 182, 179, 183, 184, 186, 185})
        images.append(skin::loadBitmap(id));
    SetImageList(images);
    SetRowHeight(18); // the 16-pixel images with room around them
}

CQueueListCtrl::~CQueueListCtrl()
{
    // Shutdown returns at once when Attach never made a worker, so a list without a queue is
    // destroyed without touching it.
    Shutdown();
}

void CQueueListCtrl::Attach(const QueueListContext& context)
{
    m_context = context;
    // The worker is built on *m_queue, so the queue must exist and be loaded before it.
    m_queue = std::make_unique<TransferQueue>(context.queueFile);
    const StringArrayFileResult loaded = m_queue->load();
    // A queue.dat that cannot be read is never overwritten by new entries.
    m_queueReadable = loaded == StringArrayFileResult::Ok || loaded == StringArrayFileResult::Created;
    std::vector<CListRowsModel::Row> rows;
    for (const TransferQueue::Row& row : m_queue->rows())
        rows.push_back(rowOf(row.entry, row.image));
    AppendItems(std::move(rows));
    m_port = std::make_unique<tormise::QueuedFramePort>(this, m_router);
    m_bridge = std::make_unique<platform::WorkerBridge>(this);
    m_worker = std::make_unique<QueueWorker>(*m_queue, context.siteFile);
}

void CQueueListCtrl::Shutdown()
{
    if (!m_worker)
        return;
    // Entries still waiting are written before the run is stopped. After that the port is
    // cancelled, then the worker is stopped and joined, so the worker has had both signals before
    // the window's thread waits on it.
    SavePending();
    if (m_port)
        m_port->cancel();
    m_worker->stop();
    m_worker->join();
    // The shared flag is cleared only when this list's own run set it, so a true set elsewhere is
    // left alone.
    if (m_runActive && m_context.transferRunning)
        *m_context.transferRunning = false;
    m_runActive = false;
}

void CQueueListCtrl::InsertColumns()
{
    InsertColumn(0, QString());
    InsertColumn(1, QString());
    InsertColumn(2, QString(), LVCFMT_RIGHT);
    InsertColumn(3, QString());
    SetTexts();
    ResizeColumns();
}

void CQueueListCtrl::ResizeColumns()
{
    const int width = viewport()->width();
    // These are shares of the viewport width and add up to 100; e.g. 600 pixels gives columns of
    // 180, 180, 120 and 120.
    const int percents[] = {30, 30, 20, 20};
    for (int column = 0; column < 4; ++column)
        header()->resizeSection(column, width * percents[column] / 100);
}

void CQueueListCtrl::SetTexts()
{
    SetHeadings({m_language.GetText("QUEUE_LIST_NAME"), m_language.GetText("QUEUE_LIST_TARGET"),
                 m_language.GetText("QUEUE_LIST_SIZE"), m_language.GetText("QUEUE_LIST_REMARK")});
}

void CQueueListCtrl::resizeEvent(QResizeEvent* event)
{
    CListCtrl_SortItemsEx::resizeEvent(event);
    ResizeColumns();
}

CListRowsModel::Row CQueueListCtrl::rowOf(const QueueEntry& entry, int image)
{
    CListRowsModel::Row row;
    row.cells = QStringList{entry.source, entry.destination, entry.sizeText, entry.remark};
    row.image = image;
    return row;
}

void CQueueListCtrl::logSaveError()
{
    const QString error = m_queue->lastError();
    if (!error.isEmpty() && m_context.logLine)
        m_context.logLine(error, kErrorColour);
}

bool CQueueListCtrl::AddEntry(const QueueEntry& entry)
{
    // A queue that failed to load, or an append that is refused, leaves both the queue and the
    // rows unchanged.
    if (!m_queue || !m_queueReadable || !m_queue->append(entry, TransferQueue::Save::Later))
        return false;
    AppendItems({rowOf(entry, QueueEntryImage(entry.flags))});
    // The entry was appended with Save::Later. The first AddEntry of a burst queues one
    // SavePending call on the event loop, and later entries only join it; e.g. a script of 30
    // lines adds 30 rows and writes queue.dat once.
    if (!m_savePending) {
        m_savePending = true;
        QMetaObject::invokeMethod(this, &CQueueListCtrl::SavePending, Qt::QueuedConnection);
    }
    return true;
}

void CQueueListCtrl::SavePending()
{
    // A call with nothing pending returns at once, such as the queued call after Shutdown has
    // already saved.
    if (!m_savePending)
        return;
    m_savePending = false;
    (void)m_queue->save(); // a failure is logged; the entries stay in memory
    logSaveError();
}

bool CQueueListCtrl::RunRows(QList<int> rows)
{
    if (!m_queue)
        return false;
    // Sorting makes the sources go to the worker in row order whatever the selection order. Rows
    // out of range are dropped, and an empty list makes startRun refuse.
    std::sort(rows.begin(), rows.end());
    QStringList sources;
    for (const int row : rows)
        if (row >= 0 && row < GetItemCount())
            sources.append(GetItemText(row, 0));
    return startRun(sources);
}

bool CQueueListCtrl::RunAll()
{
    QList<int> rows;
    for (int row = 0; row < GetItemCount(); ++row)
        rows.append(row);
    return RunRows(rows);
}

bool CQueueListCtrl::startRun(QStringList sources)
{
    // One worker at a time: a second start leaves its entries queued for a later run.
    if (m_runActive || !m_worker || sources.isEmpty())
        return false;
    // Remote control 2 is enabled and 3 and 4 are disabled for the run; onRunEnded disables 2
    // again.
    m_runActive = true;
    emit runStarted();
    m_router.EnableRemoteControls(2, true);
    m_router.EnableRemoteControls(3, false);
    m_router.EnableRemoteControls(4, false);
    if (m_context.transferRunning)
        *m_context.transferRunning = true;

    QueueWorker::Host host;
    tormise::QueuedFramePort* port = m_port.get();
    // dispatch runs on the worker and reports whether the frame started the job. It goes through
    // the port, which Shutdown can cancel, rather than through the router.
    host.dispatch = [port](const QStringList& fields) { return port->AskDispatch(fields) == tormise::QueueDispatch::Started; };
    // The log callback is copied into the lambda, so a skipped line never reads m_context from the
    // worker's thread.
    host.skipped = [logLine = m_context.logLine](const QString& line) {
        if (logLine)
            logLine(line, kSkippedColour);
    };
    platform::WorkerBridge* bridge = m_bridge.get();
    // ended comes from the worker's thread and is posted to the window's thread, where onRunEnded
    // joins the worker and changes the rows and controls.
    host.ended = [this, bridge](QueueRunEnd end) { bridge->post([this, end] { onRunEnded(end); }); };
    m_worker->start(sources, std::move(host));
    return true;
}

void CQueueListCtrl::onRunEnded(QueueRunEnd end)
{
    m_worker->join();
    logSaveError(); // of the finishes the run's end wrote
    m_runActive = false;
    m_router.EnableRemoteControls(2, false);
    m_router.ResetCountersIfConnected();
    if (m_context.transferRunning)
        *m_context.transferRunning = false;
    emit runEnded(int(end));
}

void CQueueListCtrl::OnJobFinished(const QString& source, int resultFlags)
{
    if (m_queue) {
        // Only a position inside the list changes a row: a done job's row is deleted, any other
        // result gets its image. Any other position leaves the rows as they are.
        const int position = m_queue->finishJob(source, resultFlags);
        logSaveError();
        if (position >= 0 && position < GetItemCount()) {
            if (resultFlags & queueresult::kDone) {
                DeleteItems({position});
            } else if (CListRowsModel::Row* row = Rows()->row(position)) {
                row->image = FinishedJobImage(resultFlags);
                viewport()->update();
            }
        }
    }
    // The worker is told even when there is no queue or no matching row, so a run goes on to its
    // next job.
    if (m_worker)
        m_worker->jobFinished();
}

void CQueueListCtrl::Stop()
{
    if (m_worker)
        m_worker->stop();
}

void CQueueListCtrl::deleteSelected()
{
    QList<int> rows = GetSelectedItems();
    std::sort(rows.begin(), rows.end());
    // Last to first, each row takes away the first entry of its source (and that entry's row,
    // so rows and entries stay one list); one save for all.
    const QList<TransferQueue::Row> entries = m_queue->rows();
    std::vector<int> alive(size_t(entries.size()));
    std::iota(alive.begin(), alive.end(), 0);
    QList<int> removed;
    // For example, take entries [a, b, a, a] with rows 1 and 3 selected, both showing a. Row 3
    // takes entry 0, then row 1 takes entry 2, so entries and rows 0 and 2 are removed.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        const QString source = GetItemText(*it, 0);
        const auto first = std::find_if(alive.begin(), alive.end(),
                                        [&](int i) { return entries[i].entry.hasSource(source); });
        // A selected row with no entry of its source still alive is skipped.
        if (first == alive.end())
            continue;
        removed.append(*first);
        alive.erase(first);
    }
    if (removed.isEmpty())
        return;
    m_queue->removeRows(removed);
    logSaveError();
    DeleteItems(std::vector<int>(removed.begin(), removed.end()));
}

void CQueueListCtrl::clearAll()
{
    // The queue is cleared and written first; a failed write is logged, and the rows still go.
    m_queue->clear();
    logSaveError();
    DeleteAllItems();
}

void CQueueListCtrl::OnCommand(int commandId)
{
    (void)m_commands.Run(commandId); // another id does nothing
}

std::unique_ptr<CMenuXP> CQueueListCtrl::BuildContextMenu()
{
    // The texts are set again on each build, so the menu follows the current language.
    m_commands.SetTexts(m_language);
    auto menu = std::make_unique<CMenuXP>(this);
    // Transfer, delete and clear are greyed on an empty list; the script command stays available.
    const unsigned grey = GetItemCount() == 0 ? CMenuXP::MF_GRAYED : 0u;
    menu->AppendAction(m_commands.Action(ID_MENU_QUEUE_TRNASFER), grey);
    menu->addSeparator();
    menu->AppendAction(m_commands.Action(ID_MENU_QUEUE_DELETE), grey);
    menu->AppendAction(m_commands.Action(ID_MENU_QUEUE_CLEAR), grey);
    menu->addSeparator();
    menu->AppendAction(m_commands.Action(ID_MENU_QUEUE_SCRIPT));
    return menu;
}

void CQueueListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<CMenuXP> menu = BuildContextMenu();
    (void)menu->exec(event->globalPos()); // the chosen action has run
}
