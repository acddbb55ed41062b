#pragma once

#include "skin/NListCtrlEx.h"
#include "tormise/ftp/FtpHelpers.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/gui/frame/CommandActions.h"
#include "tormise/ftp/QueueEntry.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CLanguageManager;
class CMenuXP;
class QAction;
class QLineEdit;

namespace tormise {
class IFramePane;
class IFrameRouter;
class LocalFileHelper;
} // namespace tormise

// The file list of the local pane: the helper's rows of the current folder (parent row, then
// folders, then files), opening on double click, its menu (uploads into the queue, new
// folder and file, marked copy and move, trash, rename, sort, refresh) and moving by
// dragging onto a folder row. It asks the opposite pane through the frame and tells its
// own pane by signals.
class CLocalDirListCtrl : public CNListCtrlEx {
    Q_OBJECT
public:
    // Menu commands.
    static constexpr int ID_MENU_LOCAL_TRANSFER = 180;
    static constexpr int ID_MENU_REMOTE_CREATE_FOLDER = 181;
    static constexpr int ID_MENU_REMOTE_DELETE = 182;
    static constexpr int ID_MENU_REMOTE_RENAME = 183;
    static constexpr int ID_MENU_REMOTE_CREATE_FILE = 184;
    static constexpr int ID_MENU_REMOTE_REFRESH = 185;
    static constexpr int ID_MENU_LOCAL_QUEUE = 186;
    static constexpr int ID_MENU_LOCAL_MOVE = 187;
    static constexpr int ID_MENU_LOCAL_PAST = 188;
    static constexpr int ID_MENU_LOCAL_COPY = 189;
    // Sort flags at the start: by name, the descending item marked.
    static constexpr unsigned kInitialSortFlags = 17;
    // The summary of an empty selection.
    static constexpr char kZeroSummary[] = "0?0?0?0.0 KB?xxx.xxx.xxx.xxx?";
    // The drag's data: the dragged rows of this list.
    static constexpr char kDragFormat[] = "application/x-tormise-local-rows";

    // A name typed for a new folder or file ("" when cancelled).
    using NameAsker = std::function<QString(const QString& title, const QString& label)>;

    CLocalDirListCtrl(tormise::LocalFileHelper& helper, const CLanguageManager& language, tormise::IFrameRouter& router,
                      tormise::IFramePane* pane, QWidget* parent = nullptr);

    // Column headers; the last one shows total space while the computer is shown.
    void SetTexts(bool totalSpaceColumn);
    void SetNameAsker(NameAsker asker) { m_askName = std::move(asker); }

    // Rows again from the helper, in its order.
    void Fill();
    // Double click on a row: the parent row goes up, a folder opens, a file opens with the
    // desktop.
    void OpenRow(int row);
    // The menu for a click on a row (or on no row), of the list's actions greyed as they
    // apply there.
    std::unique_ptr<CMenuXP> BuildMenu(bool onRow);
    // Runs the command of that menu id (sort items included), greyed or not.
    void OnCommand(int commandId);
    QAction* CommandAction(int commandId) const;

    // Selected rows without the parent row, in list order.
    QList<int> SelectedRows() const;
    // Queues the selected rows as uploads to the opposite pane's folder; false without any.
    bool QueueSelection();
    // Moves the rows onto the folder row target; false when the drop is not allowed or the
    // move did not fully succeed.
    bool DropOnRow(int target, const QList<int>& dragged);
    // Whether rows may be dropped onto that row.
    bool CanDropOn(int target, const QList<int>& dragged) const;
    // Starts editing a row's name; the edit commits on Enter or losing focus.
    void EditLabel(int row);
    // The end of a name edit: renames through the helper when the name changed.
    void FinishLabelEdit(const QString& newName);
    QLineEdit* LabelEdit() const { return m_labelEdit; }

    unsigned SortFlags() const { return m_sortFlags; }
    const QStringList& MarkedPaths() const { return m_marked; }
    bool MarkedForMove() const { return m_markedMove; }

    // The summary text of the selection: files, folders, both, their size and the mark.
    QString SelectionSummary() const;

signals:
    // The selection's summary, and whether an upload of it is possible.
    void summaryChanged(const QString& text);
    void transferPossible(bool possible);
    // A folder was opened: its path ("" at the computer).
    void folderOpened(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Sorts by the flags' key and direction: parent row, then folders, then files.
    void sortRows(unsigned flags);
    void fillInOrder(const QList<int>& helperRows);
    int helperRowOf(int item) const;
    QString nameOf(int item) const;
    QString pathOfRow(int item) const;
    void afterFolderOpened();
    void refreshAndFill();
    void createActions();
    bool greyed(int commandId, bool onRow) const;
    void transferSelection();
    void createItem(bool folder);
    void markSelection(bool move);
    void pasteMarked();
    void deleteSelection();
    void renameSelection();
    void startDrag();
    void reportSelection();
    void logLine(const QString& text);
    bool remoteConnected() const;
    bool transferRunning() const;
    LocalFileOperationHost operationHost(const QString& title);
    QList<int> rowsOf(const QMimeData* dragged) const;

    tormise::LocalFileHelper& m_helper;
    const CLanguageManager& m_language;
    tormise::IFrameRouter& m_router;
    tormise::IFramePane* m_pane;
    NameAsker m_askName;
    std::unique_ptr<CommandActions> m_commands;
    unsigned m_sortFlags = kInitialSortFlags;
    QStringList m_marked;
    bool m_markedMove = false;
    QString m_editedName;
    QLineEdit* m_labelEdit = nullptr;
    QPoint m_pressPoint;
    bool m_pressOnSelection = false;
    int m_dropRow = -1;
    bool m_filling = false;
};
