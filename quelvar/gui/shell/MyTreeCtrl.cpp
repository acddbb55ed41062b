#include "quelvar/gui/shell/MyTreeCtrl.h"

#include "quelvar/engine/CrawlRunning.h"
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/RecordLists.h"
#include "quelvar/engine/TextHelpers.h"

#include "skin/ItemData.h"
#include "skin/MyDialog.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <memory>

namespace {

constexpr int kRecordRole = Qt::UserRole;

// The context menu's commands, in menu order, each under the node kind it is offered on.
struct TreeCommand {
    int id;
    int kind;
    const char* textKey;
};
constexpr std::array<TreeCommand, 5> kCommands{{
    {CMyTreeCtrl::ID_GROUP_RENAME, CMyObject::GroupNode, "IDM_TRE_GRP_EDT"},
    {CMyTreeCtrl::ID_GROUP_DELETE, CMyObject::GroupNode, "IDM_TRE_GRP_DEL"},
    {CMyTreeCtrl::ID_PROJECT_RENAME, CMyObject::ProjectNode, "IDM_TRE_PRO_EDT"},
    {CMyTreeCtrl::ID_PROJECT_DELETE, CMyObject::ProjectNode, "IDM_TRE_PRO_DEL"},
    {CMyTreeCtrl::ID_RUN_DELETE, CMyObject::RunNode, "IDM_TRE_LOG_DEL"},
}};

bool crawlRunning()
{
    return g_CrawlRunning.load() != 0;
}

// Records under `parent` in the list that starts at head, in list order.
QList<CMyObject*> childrenOf(const CMyObject* parent, CMyObject* head)
{
    QList<CMyObject*> children;
    for (CMyObject* r = head; r; r = r->Next)
        if (r->Parent == parent)
            children << r;
    return children;
}

// The record and everything under it, each run before its project and each project before
// its group: the order they are freed in.
QList<CMyObject*> recordsToFree(CMyObject* record)
{
    QList<CMyObject*> out;
    switch (record->Kind) {
    case CMyObject::GroupNode:
        for (CMyObject* project : childrenOf(record, g_ProjectList)) {
            out << childrenOf(project, g_RunList);
            out << project;
        }
        break;
    case CMyObject::ProjectNode:
        out << childrenOf(record, g_RunList);
        break;
    default:
        break;
    }
    out << record;
    return out;
}

} // namespace

CMyTreeCtrl::CMyTreeCtrl(QWidget* parent)
    : QTreeWidget(parent)
{
    setColumnCount(1);
    header()->hide();
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setIconSize(QSize(16, 16));
    connect(this, &QTreeWidget::currentItemChanged, this, &CMyTreeCtrl::OnCurrentItemChanged);
    for (size_t i = 0; i < kCommands.size(); ++i) {
        auto* action = new QAction(this);
        const int id = kCommands[i].id;
        action->setData(id);
        // The right press has selected the node the menu was opened on.
        connect(action, &QAction::triggered, this, [this, id] {
            if (m_owner)
                m_owner->OnTreeCommand(id, GetSelectedRecord());
        });
        m_actions[i] = action;
    }
    ApplyTexts();
}

void CMyTreeCtrl::ApplyTexts()
{
    for (size_t i = 0; i < kCommands.size(); ++i)
        m_actions[i]->setText(LangText(QString::fromLatin1(kCommands[i].textKey)));
}

QTreeWidgetItem* CMyTreeCtrl::makeItem(CMyObject* record) const
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, record->Name);
    if (record->Kind >= 0 && record->Kind < int(m_images.size()))
        item->setIcon(0, m_images[record->Kind]);
    item->setData(0, kRecordRole, skin::itemData(record));
    record->TreeItem = item;
    return item;
}

QTreeWidgetItem* CMyTreeCtrl::InsertRecord(CMyObject* record, QTreeWidgetItem* parent)
{
    if (!record)
        return nullptr;
    QTreeWidgetItem* item = makeItem(record);
    if (parent) {
        parent->addChild(item);
        parent->setExpanded(true);
    } else {
        addTopLevelItem(item);
    }
    return item;
}

int CMyTreeCtrl::InsertRecordTree(CMyObject* record, QTreeWidgetItem* parent)
{
    QTreeWidgetItem* item = InsertRecord(record, parent);
    if (!item)
        return 1;
    for (CMyObject* child = record->FirstChild; child; child = child->NextSibling)
        InsertRecordTree(child, item);
    item->setExpanded(true);
    return 1;
}

int CMyTreeCtrl::FillTree()
{
    if (!g_GroupList)
        return 0;
    // Built off the view in one pass over the lists (each record's parent item is at hand in the
    // parent record) and handed over at once, then opened and laid out once: a tree of tens of
    // thousands of runs would otherwise be laid out again for every item.
    setUpdatesEnabled(false);
    QList<QTreeWidgetItem*> groups;
    for (CMyObject* group = g_GroupList; group; group = group->Next)
        groups << makeItem(group);
    for (CMyObject* head : {g_ProjectList, g_RunList}) {
        for (CMyObject* record = head; record; record = record->Next) {
            auto* parentItem = record->Parent ? static_cast<QTreeWidgetItem*>(record->Parent->TreeItem) : nullptr;
            if (parentItem)
                parentItem->addChild(makeItem(record));
        }
    }
    addTopLevelItems(groups);
    // Each insertion expands its parent: every node with children ends up open.
    expandAll();
    setUpdatesEnabled(true);
    setCurrentItem(topLevelItem(0));
    return 1;
}

int CMyTreeCtrl::DeleteRecord(CMyObject* record)
{
    if (!record)
        return 1;
    const QList<CMyObject*> leaving = recordsToFree(record);
    const QString folder = record->FolderPath;
    auto* item = static_cast<QTreeWidgetItem*>(record->TreeItem);
    {
        // Taking the item out moves the selection; nobody may hear of a record being freed.
        ++m_hooksSuppressed;
        emit recordsLeaving(leaving);
        delete item;
        setCurrentItem(nullptr);
        for (CMyObject* r : leaving) {
            // A record that is not listed (nothing to free) is skipped.
            (void)RemoveRecord(r);
        }
        --m_hooksSuppressed;
    }
    if (!folder.isEmpty())
        DeleteFolderTree(folder, QStringLiteral("*.*"));
    setCurrentItem(topLevelItem(0));
    return 1;
}

CMyObject* CMyTreeCtrl::GetItemRecord(const QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    return skin::itemRecord<CMyObject>(item->data(0, kRecordRole));
}

CMyObject* CMyTreeCtrl::RecordAtPoint(const QPoint& point)
{
    QTreeWidgetItem* item = itemAt(point);
    if (!item)
        return nullptr;
    // Only the icon and the label count, not the free space right of the label.
    const QRect row = visualItemRect(item);
    const int labelRight = row.left() + iconSize().width() + 8 + fontMetrics().horizontalAdvance(item->text(0)) + 4;
    if (point.x() < row.left() || point.x() > labelRight)
        return nullptr;
    CMyObject* record = GetItemRecord(item);
    if (record)
        record->TreeItem = item;
    return record;
}

CMyObject* CMyTreeCtrl::GetSelectedRecord()
{
    QTreeWidgetItem* item = currentItem();
    CMyObject* record = GetItemRecord(item);
    if (record)
        record->TreeItem = item;
    return record;
}

int CMyTreeCtrl::SelectRecord(CMyObject* record)
{
    if (record && record->TreeItem)
        setCurrentItem(static_cast<QTreeWidgetItem*>(record->TreeItem));
    return 1;
}

void CMyTreeCtrl::OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (m_hooksSuppressed || crawlRunning() || !m_owner)
        return;
    if (CMyObject* left = GetItemRecord(previous))
        m_owner->OnTreeSelChanging(left);
    if (CMyObject* entered = GetItemRecord(current))
        m_owner->OnTreeSelChanged(entered);
}

std::unique_ptr<QMenu> CMyTreeCtrl::BuildContextMenu(const CMyObject* record) const
{
    auto menu = std::make_unique<QMenu>();
    for (size_t i = 0; i < kCommands.size(); ++i)
        if (record && record->Kind == kCommands[i].kind)
            menu->addAction(m_actions[i]);
    return menu;
}

// The chosen command runs inside exec and may delete the node and its item; nothing here
// touches either once exec has returned.
void CMyTreeCtrl::ShowContextMenu(const QPoint& viewportPoint)
{
    const CMyObject* record = RecordAtPoint(viewportPoint);
    if (!record)
        return;
    const std::unique_ptr<QMenu> menu = BuildContextMenu(record);
    (void)menu->exec(viewport()->mapToGlobal(viewportPoint));
}

void CMyTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    if (crawlRunning())
        return;
    if (event->button() != Qt::RightButton) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    // A right press selects like a left one, then offers the menu of what lies under it.
    QMouseEvent left(QEvent::MouseButtonPress, event->position(), event->scenePosition(), event->globalPosition(),
                     Qt::LeftButton, Qt::LeftButton, event->modifiers());
    QTreeWidget::mousePressEvent(&left);
    QMouseEvent release(QEvent::MouseButtonRelease, event->position(), event->scenePosition(),
                        event->globalPosition(), Qt::LeftButton, Qt::NoButton, event->modifiers());
    QTreeWidget::mouseReleaseEvent(&release);
    ShowContextMenu(event->position().toPoint());
}

void CMyTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (crawlRunning())
        return;
    QTreeWidget::mouseDoubleClickEvent(event);
}

void CMyTreeCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (crawlRunning())
        return;
    QTreeWidget::mouseMoveEvent(event);
}

void CMyTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    // The selection must not move unheard while a run owns the pages.
    if (crawlRunning())
        return;
    QTreeWidget::keyPressEvent(event);
}

void CMyTreeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu comes with the right press itself.
    event->accept();
}
