#pragma once

#include "tormise/ftp/QueueWorker.h"
#include "tormise/ftp/TransferQueue.h"
#include "tormise/gui/bridge/QueuedFramePort.h"
#include "tormise/gui/frame/CommandActions.h"
#include "tormise/gui/panes/ListCtrlSortable.h"

#include <atomic>
#include <functional>
#include <memory>

class CLanguageManager;
class CMenuXP;

namespace tormise {
class IFrameRouter;
} // namespace tormise

// What the queue list needs of the program: its files, the shared transfer-running flag and
// the protocol log.
struct QueueListContext {
    QString queueFile; // queue.dat
    QString siteFile; // tree.dat
    std::atomic<bool>* transferRunning = nullptr;
    // From any thread.
    std::function<void(const QString&, int)> logLine;
};

// The transfer queue's list: one row per queue entry, in queue.dat's order, with the image of
// its direction or of its last result. A run hands the jobs to the frame one at a time from
// the last to the first on the queue worker; rows change only here, on the window's thread.
class CQueueListCtrl : public CListCtrl_SortItemsEx {
    Q_OBJECT
public:
    static constexpr int IDC = 1060;
    static constexpr int ID_MENU_QUEUE_TRNASFER = 171;
    static constexpr int ID_MENU_QUEUE_DELETE = 172;
    static constexpr int ID_MENU_QUEUE_CLEAR = 173;
    // Shows the script list in the queue's place.
    static constexpr int ID_MENU_QUEUE_SCRIPT = 175;
    // The log colour of a skipped job.
    static constexpr int kSkippedColour = 12;

    CQueueListCtrl(tormise::IFrameRouter& router, const CLanguageManager& language,
                   QWidget* parent = nullptr);
    ~CQueueListCtrl() override;

    // Once: loads queue.dat (created empty when missing) and shows its entries.
    void Attach(const QueueListContext& context);
    // Before the frame's router goes: a run going ends, its question to the frame is cancelled.
    void Shutdown();

    // Columns with their widths for the list's width, and their texts.
    void InsertColumns();
    void ResizeColumns();
    void SetTexts();

    // Appends the entry to the queue and its row at the end; false when it cannot be kept (a
    // '?' in a field, or a queue.dat that could not be read). queue.dat is written once the
    // entries that come in one go (a script, a selection) are all in.
    bool AddEntry(const QueueEntry& entry);
    // Writes queue.dat now when entries wait to be written.
    void SavePending();
    // Starts a run of those rows (in row order), or of all rows. False, and nothing changes,
    // while a run is going or when there is nothing to run.
    bool RunRows(QList<int> rows);
    bool RunAll();
    // A job ended: done leaves the queue, anything else shows its image; the worker goes on.
    void OnJobFinished(const QString& source, int resultFlags);
    // A stop request: the run ends after the current job.
    void Stop();

    bool IsRunning() const { return m_runActive; }
    TransferQueue* Queue() const { return m_queue.get(); }
    void OnCommand(int commandId);
    // The context menu of the list's actions, in the current language.
    std::unique_ptr<CMenuXP> BuildContextMenu();

signals:
    // A run begins; its jobs follow.
    void runStarted();
    // The run ended: 102 at the end of its jobs, 68 after a stop request.
    void runEnded(int exitCode);
    // Command 175: the view shows the script list.
    void scriptListWanted();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool startRun(QStringList sources);
    void onRunEnded(QueueRunEnd end);
    void deleteSelected();
    void clearAll();
    bool transferRunning() const { return m_context.transferRunning && *m_context.transferRunning; }
    bool editable() const { return !transferRunning() && m_queue; }
    static CListRowsModel::Row rowOf(const QueueEntry& entry, int image);
    void logSaveError();

    tormise::IFrameRouter& m_router;
    const CLanguageManager& m_language;
    QueueListContext m_context;
    std::unique_ptr<TransferQueue> m_queue;
    bool m_queueReadable = false;
    bool m_runActive = false;
    bool m_savePending = false;
    CommandActions m_commands;
    // Declared last: it goes first, after Shutdown has cancelled its question to the frame.
    std::unique_ptr<tormise::QueuedFramePort> m_port;
    std::unique_ptr<platform::WorkerBridge> m_bridge;
    std::unique_ptr<QueueWorker> m_worker;
};
