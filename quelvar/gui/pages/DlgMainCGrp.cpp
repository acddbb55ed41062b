/*
 * Shows the projects as three icon lists: the one being run, the scheduled ones not now on a
 * scheduled run, and the unscheduled ones. Refresh rebuilds the last two from g_ProjectList, and
 * SetRunning replaces the running entry and then refreshes. DetachRecord takes a record out of all
 * three lists. Each item holds its record under kRecordRole, and double-clicking a scheduled or
 * unscheduled item emits selectRecordRequested with that record.
 */
#include "quelvar/gui/pages/DlgMainCGrp.h"

#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/RecordLists.h"
#include "quelvar/engine/Schedule.h"
#include "quelvar/engine/TextHelpers.h"

#include "skin/Artwork.h"
#include "skin/ControlId.h"
#include "skin/ItemData.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>

namespace {

// The role under which each item keeps its project record.
constexpr int kRecordRole = Qt::UserRole;

// Where the children stand on a page of the size it is laid out at; the layout moves them
// from there as the page grows or shrinks.
constexpr QSize kDesignSize(701, 504);
struct Place {
    int labelId;
    int listId;
    QRect label;
    QRect list;
};
// The labels and lists for the running, scheduled and unscheduled projects, top to bottom, in
// pixels.
constexpr Place kPlaces[3] = {
    {CDlgMainCGrp::IDC_STATIC_EXECUTE, CDlgMainCGrp::IDC_LIST_EXECUTE, {12, 8, 677, 18}, {12, 28, 677, 92}},
    {CDlgMainCGrp::IDC_STATIC_SCHEDULER, CDlgMainCGrp::IDC_LIST_SCHEDULER, {12, 130, 677, 18}, {12, 150, 677, 160}},
    {CDlgMainCGrp::IDC_STATIC_NORMAL, CDlgMainCGrp::IDC_LIST_NORMAL, {12, 320, 677, 18}, {12, 340, 677, 156}},
};

// A click into any list hands the focus to the last label, so no list keeps a focus frame.
class FocusToLabel : public QObject {
public:
    FocusToLabel(QObject* parent, QLabel* label)
        : QObject(parent), m_label(label) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Returning false lets the list still act on the release, so the click selects as usual.
        if (event->type() == QEvent::MouseButtonRelease)
            m_label->setFocus(Qt::MouseFocusReason);
        return false;
    }

private:
    QLabel* m_label;
};

} // namespace

CDlgMainCGrp::CDlgMainCGrp(QWidget* parent)
    : CMainPage(parent)
{
    // The page takes its design size first, so the layout attached last starts from the places in
    // kPlaces.
    resize(kDesignSize);
    m_images = {QIcon(skin::loadBitmap(283)), QIcon(skin::loadBitmap(282)), QIcon(skin::loadBitmap(284))};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(this);
        skin::setControlId(label, kPlaces[i].labelId);
        label->setGeometry(kPlaces[i].label);
        label->setAttribute(Qt::WA_TranslucentBackground);
        m_labels[i] = label;

        auto* list = new QListWidget(this);
        skin::setControlId(list, kPlaces[i].listId);
        list->setGeometry(kPlaces[i].list);
        list->setViewMode(QListView::IconMode);
        list->setIconSize(QSize(32, 32));
        list->setMovement(QListView::Static);
        // Icon mode with wrapping lays the items out in rows of 150 x 64 cells and redoes this as
        // the list resizes.
        list->setResizeMode(QListView::Adjust);
        list->setWrapping(true);
        list->setWordWrap(true);
        list->setGridSize(QSize(150, 64));
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        m_lists[i] = list;
    }
    m_labels[2]->setFocusPolicy(Qt::ClickFocus);
    for (QListWidget* list : m_lists)
        list->viewport()->installEventFilter(new FocusToLabel(list, m_labels[2]));
    // The running list is left out, so double-clicking there does nothing.
    for (QListWidget* list : {scheduledList(), plainList()})
        connect(list, &QListWidget::itemDoubleClicked, this, &CDlgMainCGrp::OnDoubleClick);
    ApplyLanguage();
    m_layout.Attach(this);
}

void CDlgMainCGrp::ApplyLanguage()
{
    m_labels[0]->setText(LangText("IDC_STATIC_EXECUTE"));
    m_labels[1]->setText(LangText("IDC_STATIC_SCHEDULER"));
    m_labels[2]->setText(LangText("IDC_STATIC_NORMAL"));
}

CMyObject* CDlgMainCGrp::itemRecord(const QListWidgetItem* item)
{
    return item ? skin::itemRecord<CMyObject>(item->data(kRecordRole)) : nullptr;
}

void CDlgMainCGrp::fillList(QListWidget* list, bool scheduled)
{
    // Clearing deletes the old items.
    list->clear();
    const QIcon& image = m_images[scheduled ? ImageScheduled : ImagePlain];
    for (CMyObject* project = g_ProjectList; project; project = project->Next) {
        const bool hasSchedule = project->Sch_Type != kScheduleNone;
        // The scheduled list skips a project already on a scheduled run; the unscheduled list
        // takes every project without a schedule.
        if (scheduled != hasSchedule || (scheduled && project->ScheduledRunActive))
            continue;
        // Each goes first, so the list shows the projects last to first.
        auto* item = new QListWidgetItem(image, project->Name);
        item->setData(kRecordRole, skin::itemData(project));
        list->insertItem(0, item);
    }
}

void CDlgMainCGrp::Refresh()
{
    fillList(plainList(), false);
    fillList(scheduledList(), true);
}

void CDlgMainCGrp::SetRunning(CMyObject* record)
{
    runningList()->clear();
    // A null record leaves the running list empty.
    setRecord(record);
    if (record)
        runningList()->addItem(new QListWidgetItem(m_images[ImageRunning], record->Name));
    // Rebuilds the other two lists after the change of running project.
    Refresh();
}

void CDlgMainCGrp::DetachRecord(const CMyObject* record)
{
    // Clearing the running project also refreshes the lists, which can put the record back; the
    // loop below then takes it out again.
    if (record && record == this->record())
        SetRunning(nullptr);
    for (QListWidget* list : {scheduledList(), plainList()}) {
        // The walk goes backwards, so taking a row out does not shift the rows still to be
        // checked; takeItem hands the item over, hence the delete.
        for (int row = list->count() - 1; row >= 0; --row)
            if (itemRecord(list->item(row)) == record)
                delete list->takeItem(row);
    }
}

void CDlgMainCGrp::OnDoubleClick(QListWidgetItem* item)
{
    // An item without a record is ignored.
    if (CMyObject* record = itemRecord(item))
        emit selectRecordRequested(record);
}

void CDlgMainCGrp::resizeEvent(QResizeEvent* event)
{
    CMainPage::resizeEvent(event);
    // The base page handles the resize first, then the layout moves the children.
    m_layout.OnSize(width(), height());
}
