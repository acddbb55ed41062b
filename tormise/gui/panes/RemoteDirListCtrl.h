#pragma once

#include "tormise/ftp/LanguageManager.h"
#include "tormise/gui/frame/CommandActions.h"
#include "tormise/ftp/RemoteSessionWorker.h"
#include "tormise/gui/bridge/QueuedSessionHost.h"
#include "tormise/gui/bridge/QueuedSessionReport.h"
#include "tormise/gui/panes/ListCtrlSortable.h"
#include "tormise/gui/panes/WaitedJobs.h"

#include <QPointer>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class CLanguageManager;
class CMenuXP;
class QAction;
class QLabel;
#include <QLineEdit>

namespace tormise {
class FtpRunner;
class IFramePane;
class IFrameRouter;
} // namespace tormise

// What the remote list needs of the program: the runner, the site file, the flags the panes
// share, the local folder and the protocol log.
struct RemotePaneContext {
    tormise::FtpRunner* runner = nullptr;
    QString siteFile;
    std::atomic<bool>* transferRunning = nullptr;
    std::atomic<bool>* connecting = nullptr;
    std::function<QString()> localFolder;
    std::function<void(const QString&, int)> logLine;
    int keepAliveSeconds = 10;
    int paneColour = 8;
};

// The remote half of a directory pane: the folder the pane's FTP session shows, "Parent
// Folder" first, then the folders, then the files. It opens folders, sorts, renames in place,
// moves items into a folder by dragging, offers transfers and file commands in its menu and
// reports the selection. The network work runs as jobs on the FTP runner.
class CRemoteDirListCtrl : public CListCtrl_Sortable, public tormise::SessionHostView, public tormise::RemoteSessionView {
    Q_OBJECT
public:
    static constexpr int IDC = 1054;
    // Context menu commands.
    static constexpr int ID_MENU_REMOTE_TRANSFER = 148;
    static constexpr int ID_MENU_REMOTE_DELETE = 149;
    static constexpr int ID_MENU_REMOTE_CREATE_FOLDER = 150;
    static constexpr int ID_MENU_REMOTE_CREATE_FILE = 151;
    static constexpr int ID_MENU_REMOTE_RENAME = 152;
    static constexpr int ID_MENU_REMOTE_REFRESH = 154;
    static constexpr int ID_MENU_LOCAL_QUEUE = 155;
    // Item data.
    static constexpr int kFolderItem = tormise::remoterow::kFolderItem;
    static constexpr int kFileItem = tormise::remoterow::kFileItem;
    // The list's colour after the connection was lost (0x00BBGGRR).
    static constexpr std::uint32_t kLostColour = 12240124;

    CRemoteDirListCtrl(tormise::IFrameRouter& router, tormise::IFramePane& pane, const CLanguageManager& language,
                       QWidget* parent = nullptr);
    ~CRemoteDirListCtrl() override;

    // Once, before any use of the session.
    void Attach(const RemotePaneContext& context);
    // Before the runner shuts down: open prompts answer cancel, the session logs out.
    void Shutdown();

    // Columns with their widths for the list's width.
    void InsertColumns();
    void ResizeColumns();
    void SetTexts();

    // Part of the workers.
    void StartConnect(const QString& siteName);
    void StartConnect(const CFtpSiteInfo& site);
    void StartDisconnect();
    int StartDownload(const QString& source, const QString& destination, bool folder, bool siteToSite);
    int StartUpload(const QString& localPath, const QString& remotePath);
    void ReconnectNow();
    void Abort();
    void ResetPromptAnswers();
    // The keep-alive of this pane off (a transfer of the opposite pane) or on again.
    void PauseKeepAlive(bool pause);
    QTimer& KeepAliveTimer() { return m_keepAlive; }

    void Refresh();
    // 1 when a request to change the folder went out.
    int OpenItem(bool goUp, int item);
    void ListPath(const QString& path);
    // Puts the selection into the transfer queue; 1 when it queued.
    int QueueSelection();
    // Runs the command of that menu id (sort items included), greyed or not; none while a
    // transfer runs.
    void OnCommand(int commandId);
    QAction* CommandAction(int commandId) const;
    // The context menu for a click on an item (or on empty space), of the list's actions.
    std::unique_ptr<CMenuXP> BuildContextMenu(bool onItem);
    bool Sort(int column, bool ascending) override;
    // Fills the list: "Parent Folder", the folders, the files, each in the snapshot's order.
    void Display(const tormise::RemoteSnapshot& snapshot);
    // Fills the list with rows made elsewhere (on the runner).
    void Display(tormise::RemoteRows listing);
    void EditLabel(int item);
    // Moves the named items into the folder of row target, as a drop does.
    void DropOnto(int target, const QStringList& names);

    QString GetCurrentPath() const { return m_snapshot.path; }
    QString SiteName() const { return m_hasSession ? m_siteName : QString(); }
    bool HasSession() const { return m_hasSession; }
    bool IsConnected() const { return m_connected; }
    bool IsLost() const { return m_lost; }
    unsigned SortFlags() const { return m_sortFlags; }
    const tormise::RemoteSnapshot& Snapshot() const { return m_snapshot; }
    QLineEdit* LabelEditor() const { return m_labelEditor; }
    tormise::QueuedSessionHost* Host() const { return m_host.get(); }
    tormise::RemoteSessionWorker* Worker() const { return m_worker.get(); }
    tormise::QueuedSessionReport* Report() const { return m_report.get(); }
    // Five fields: files, folders, both, size text, site.
    QString SelectionSummary() const;

signals:
    void buttonState(int group, bool enable); // group: a tormise::IDirectoryPane::ButtonGroup
    void folderShown(const QString& path, bool reset);
    void summaryChanged(const QString& fields);
    // A transfer of this pane ended: the path and the result with 0x10 (upload) or 0x20.
    void transferFinished(const QString& path, int result);
    void transferAborted();
    // A download of this pane ended, whatever its result (NetBrowser::SessionResult).
    void downloadFinished(const QString& source, int result);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // SessionHostView: on the window's thread.
    void LogLine(const QString& text, int flags) override;
    void ProgressRange(qint64 size) override;
    void ProgressPosition(qint64 bytes) override;
    void SpeedText(const QString& text) override;
    void TransferAborted() override;
    void ShowMessage(const QString& text) override;
    int AskFileExists(const QString& captionPrefix, const PromptFile& newFile, const PromptFile& existingFile) override;
    bool AskName(const QString& title, const QString& hint, QString& name) override;

    void createActions();
    bool commandsAllowed() const;
    void transferSelection();
    void deleteSelection();
    void createItem(bool folder);
    void renameSelection();
    void sortBy(unsigned flags);
    // The pane's side of a connect request; false without a session worker.
    bool beginConnect(const QString& siteName);
    void setLostColours(bool lost);
    void startKeepAlive();
    // RemoteSessionView: on the window's thread.
    void ConnectFinished(bool connected, tormise::RemoteRows listing) override;
    void Disconnected() override;
    void Listed(bool ok, tormise::RemoteRows listing) override;
    void Reconnected(bool connected, tormise::RemoteRows listing) override;
    void ConnectionLost(const QString& path) override;
    void DownloadFinished(const QString& source, int result, bool siteToSite) override;
    void UploadFinished(const QString& path, int result) override;
    void onSelectionChanged();
    void onDoubleClick(int item);
    void endLabelEdit(bool keep);
    bool busy() const;
    // Selected rows, "Parent Folder" never among them.
    QList<int> selectedEntries() const;
    const tormise::RemoteEntry* entryOf(int item) const;
    // The wait cursor until the job just posted has run.
    void waitForJob();
    // The picture of the dragged items, below and right of the cursor.
    void showDragPicture(const QList<int>& items);
    void moveDragPicture(const QPoint& globalCursor);

    tormise::IFrameRouter& m_router;
    tormise::IFramePane& m_pane;
    const CLanguageManager& m_language;
    RemotePaneContext m_context;
    std::unique_ptr<tormise::QueuedSessionHost> m_host;
    std::unique_ptr<tormise::RemoteSessionWorker> m_worker;
    std::unique_ptr<tormise::QueuedSessionReport> m_report;
    QTimer m_keepAlive;

    QString m_siteName;
    bool m_hasSession = false;
    bool m_connected = false;
    bool m_lost = false;
    bool m_siteToSite = false;
    tormise::RemoteSnapshot m_snapshot;
    std::vector<int> m_rowEntries; // entry index of each row; -1 for "Parent Folder"
    std::unique_ptr<CommandActions> m_commands;
    unsigned m_sortFlags = 0x11;

    QPointer<QLineEdit> m_labelEditor;
    QString m_oldName;

    QPoint m_pressAt;
    bool m_pressOnSelection = false;
    bool m_dragging = false;
    int m_dragItem = -1;
    int m_dropTarget = -1;
    QStringList m_dragNames;
    QPointer<QLabel> m_dragPicture;

    tormise::WaitedJobs m_waited{this};
};
