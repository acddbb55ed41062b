#pragma once

#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/gui/shell/TreeOwner.h"

#include <QIcon>
#include <QList>
#include <QTreeWidget>

#include <array>
#include <memory>

class QAction;
class QMenu;

// The project tree: groups at the root, each group's projects under it, each project's
// stored runs under the project. Every item carries its record, and every record its item
// (CMyObject::TreeItem). The tree acts on nothing itself: selections and context-menu
// commands go to its owner (ITreeOwner).
//
// While an interactive crawl runs (g_CrawlRunning), the mouse and the keyboard do nothing
// here and selection changes are not reported, so the run pages cannot be left through the
// tree.
class CMyTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    // Context-menu commands, by node kind.
    static constexpr int ID_GROUP_DELETE = 1041;
    static constexpr int ID_GROUP_RENAME = 1042;
    static constexpr int ID_PROJECT_RENAME = 1045;
    static constexpr int ID_PROJECT_DELETE = 1046;
    static constexpr int ID_RUN_DELETE = 1054;

    explicit CMyTreeCtrl(QWidget* parent = nullptr);

    void SetOwner(ITreeOwner* owner) { m_owner = owner; }
    ITreeOwner* owner() const { return m_owner; }
    // The images of the three node kinds (group, project, run).
    void AttachImageList(const std::array<QIcon, 3>& images) { m_images = images; }

    // Adds the record's item under parent (the root when null) after its existing children,
    // expands parent and stores the item in the record.
    QTreeWidgetItem* InsertRecord(CMyObject* record, QTreeWidgetItem* parent);
    // InsertRecord, then the record's own chain of children under it; expands the new item.
    int InsertRecordTree(CMyObject* record, QTreeWidgetItem* parent);
    // Removes the record with every record under it from the lists, deletes its folder and
    // its item, then selects the first root item. No hook hears of the removal, and
    // recordsLeaving is emitted before any record is freed.
    int DeleteRecord(CMyObject* record);
    // Fills the tree from the three record lists: 0 (nothing inserted) when there is no
    // group, else 1 with the first root item selected.
    int FillTree();

    static CMyObject* GetItemRecord(const QTreeWidgetItem* item);
    // The record whose icon or label is at the point (viewport coordinates), or null.
    CMyObject* RecordAtPoint(const QPoint& point);
    CMyObject* GetSelectedRecord();
    int SelectRecord(CMyObject* record);

    // The context menu of a record's kind, of the tree's actions (data: the command ids).
    std::unique_ptr<QMenu> BuildContextMenu(const CMyObject* record) const;
    // The actions' texts again from the language file.
    void ApplyTexts();

signals:
    // The records that DeleteRecord is about to free, the deleted one first.
    void recordsLeaving(const QList<CMyObject*>& records);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    QTreeWidgetItem* makeItem(CMyObject* record) const;
    void ShowContextMenu(const QPoint& viewportPoint);

    ITreeOwner* m_owner = nullptr;
    std::array<QIcon, 3> m_images;
    std::array<QAction*, 5> m_actions{}; // the context menu's commands, children of the tree
    int m_hooksSuppressed = 0;
};
