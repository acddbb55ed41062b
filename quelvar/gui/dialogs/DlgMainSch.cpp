#include "quelvar/gui/dialogs/DlgMainSch.h"

#include "quelvar/engine/ProductFolder.h"
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/RecordLists.h"
#include "quelvar/engine/Schedule.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/Clock.h"
#include "platform/SafeFormat.h"
#include "skin/Artwork.h"
#include "skin/ControlId.h"
#include "skin/ItemData.h"
#include "skin/NButtonEx.h"
#include "skin/NListCtrlEx.h"
#include "skin/NStaticEx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidget>

// Schedule rows point at their project's tree item.
Q_DECLARE_METATYPE(QTreeWidgetItem*)

namespace {

enum ControlIds {
    IDC_TREE = 1078,
    IDC_LIST = 1107,
    IDC_JOB_TYPE = 1109,
    IDC_STATIC_TYPE = 1121,
    IDC_STATIC_START_TIME = 1122,
    IDC_TIME = 1110,
    IDC_STATIC_DAY = 1139,
    IDC_DAY = 1137,
    IDC_BUTTON_SAVE = 1092,
    IDC_CLOSE = 1000,
};

// Monday to Sunday: the check's id; the day's bit in the weekday mask is 1 << day.
constexpr std::array<int, 7> kWeekdayIds = {1112, 1118, 1117, 1113, 1115, 1116, 1114};

constexpr std::array<int, 3> kSaveEnabled = {300, 299, 297};
constexpr std::array<int, 3> kSaveDisabled = {298, 298, 298};
constexpr std::uint32_t kSaveTextColour = 0x9E345F;
constexpr std::uint32_t kSaveDisabledColour = 0xC0C0C0;

constexpr int kGroupImage = 166;
constexpr int kProjectImage = 273;

// The hint under the controls for None and Daily: centred on (480, 360), across the width of
// the controls above it, in two lines where one is not enough.
constexpr QRect kHintPlace(250, 335, 460, 50);

CMyObject* recordOf(const QTreeWidgetItem* item)
{
    return item ? skin::itemRecord<CMyObject>(item->data(0, Qt::UserRole)) : nullptr;
}

// The day of the month: read-only, changed only by the arrows, which wrap within 1 .. 31.
class DayField : public QSpinBox {
public:
    explicit DayField(QWidget* parent)
        : QSpinBox(parent)
    {
        setRange(1, 31);
        setWrapping(true);
        lineEdit()->setReadOnly(true);
    }
};

QString rowNumber(int row)
{
    return QString::number(row + 1);
}

} // namespace

CDlgMainSch::CDlgMainSch(QWidget* parent)
    : SmallDialog(720, 440, parent)
{
    createControls();
    fillTreeAndList();
    m_day->setValue(1);
    enableSave(false);
    applyLanguage();
    m_jobType->setCurrentIndex(JobNone);
    layOutForJobType();

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { OnTreeSelect(item); });
    connect(m_list, &QAbstractItemView::clicked, this, &CDlgMainSch::OnListClick);
    connect(m_jobType, &QComboBox::activated, this, &CDlgMainSch::layOutForJobType);
    connect(m_save, &QPushButton::clicked, this, &CDlgMainSch::OnSave);
    connect(closeButton(), &QPushButton::clicked, this, &CDlgMainSch::OnClose);
}

void CDlgMainSch::createControls()
{
    skin::setControlId(closeButton(), IDC_CLOSE);

    m_tree = new QTreeWidget(this);
    placeControl(m_tree, IDC_TREE, 14, 44, 224, 382);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);

    m_list = new CNListCtrlEx(this);
    placeControl(m_list, IDC_LIST, 250, 44, 456, 176);
    m_list->SetRowHeight(20);
    m_list->SetShowSelectionAlways(true);
    m_list->InsertColumn(0, LangText(QStringLiteral("IDC_LIST_SCHEDULER_NO")), LVCFMT_LEFT, dpi().ScaleX(80));
    m_list->InsertColumn(1, LangText(QStringLiteral("IDC_LIST_SCHEDULER_PROJ_NAME")), LVCFMT_LEFT, dpi().ScaleX(150));
    m_list->InsertColumn(2, LangText(QStringLiteral("IDC_LIST_SCHEDULER_JOB_TYPE")), LVCFMT_LEFT, dpi().ScaleX(120));
    m_list->InsertColumn(3, LangText(QStringLiteral("IDC_LIST_SCHEDULER_TIME")), LVCFMT_LEFT, dpi().ScaleX(200));

    m_typeLabel = new CNStaticEx(this);
    placeControl(m_typeLabel, IDC_STATIC_TYPE, 250, 236, 80, 22);
    m_jobType = new QComboBox(this);
    placeControl(m_jobType, IDC_JOB_TYPE, 334, 235, 140, 24);

    // Room for a start-time label in a language that says it at more length.
    m_timeLabel = new CNStaticEx(this);
    placeControl(m_timeLabel, IDC_STATIC_START_TIME, 486, 236, 106, 22);
    m_time = new QDateTimeEdit(platform::wallNow(), this);
    placeControl(m_time, IDC_TIME, 596, 235, 110, 24);
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));

    for (int day = 0; day < 7; ++day) {
        m_weekdays[std::size_t(day)] = new QCheckBox(this);
        placeControl(m_weekdays[std::size_t(day)], kWeekdayIds[std::size_t(day)], 250 + 114 * (day % 4), 278 + 30 * (day / 4),
                     114, 22);
    }

    m_dayLabel = new CNStaticEx(this);
    placeControl(m_dayLabel, IDC_STATIC_DAY, 250, 279, 80, 22);
    m_day = new DayField(this);
    placeControl(m_day, IDC_DAY, 334, 278, 70, 24);

    m_hint = new CNStaticEx(this);
    placeControl(m_hint, 0, kHintPlace.x(), kHintPlace.y(), kHintPlace.width(), kHintPlace.height());
    m_hint->SetFontStyle(QStringLiteral("Verdana"), 20, 400);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);

    m_save = new CNButtonEx(this);
    placeControl(m_save, IDC_BUTTON_SAVE, 610, 398, 96, 28);
    m_save->SetTextColor(kSaveTextColour);
    m_save->SetDrawStyle(4);
    m_save->SetBitmaps(kSaveEnabled[0], kSaveEnabled[1], kSaveEnabled[2], kSaveDisabled[0]);
    m_save->SetText(QStringLiteral("Save"));
}

// Groups as roots, each with its projects below it in list order; every scheduled project
// also gets a row.
void CDlgMainSch::fillTreeAndList()
{
    m_tree->setIconSize(QSize(16, 16));
    const QIcon groupIcon(skin::loadBitmap(kGroupImage));
    const QIcon projectIcon(skin::loadBitmap(kProjectImage));
    std::vector<CListRowsModel::Row> rows;
    for (CMyObject* group = g_GroupList; group; group = group->Next) {
        auto* groupItem = new QTreeWidgetItem(m_tree, {group->Name});
        groupItem->setIcon(0, groupIcon);
        groupItem->setData(0, Qt::UserRole, skin::itemData(group));
        for (CMyObject* project = g_ProjectList; project; project = project->Next) {
            if (project->Parent != group)
                continue;
            auto* projectItem = new QTreeWidgetItem(groupItem, {project->Name});
            projectItem->setIcon(0, projectIcon);
            projectItem->setData(0, Qt::UserRole, skin::itemData(project));
            if (project->Sch_Type != kScheduleNone)
                rows.push_back({{rowNumber(int(rows.size())), project->Name, jobTypeText(project->Sch_Type),
                                 ScheduleTimeText(project->Sch_Time)},
                                skin::itemData(projectItem)});
        }
        groupItem->setExpanded(true);
    }
    m_list->AppendItems(std::move(rows));
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

void CDlgMainSch::applyLanguage()
{
    setTitle(LangText(QStringLiteral("Shedular_Dlg_Tilte")));
    m_typeLabel->SetText(LangText(QStringLiteral("IDC_STATIC_TYPE")));
    m_timeLabel->SetText(LangText(QStringLiteral("IDC_STATIC_START_TIME")));
    m_dayLabel->SetText(LangText(QStringLiteral("IDC_STATIC_DAY")));
    const QString weekdays[7] = {
        LangText(QStringLiteral("IDC_CHECK_MONDAY")),
        LangText(QStringLiteral("IDC_CHECK_TUESDAY")),
        LangText(QStringLiteral("IDC_CHECK_WEDNSDAY")),
        LangText(QStringLiteral("IDC_CHECK_THURSDAY")),
        LangText(QStringLiteral("IDC_CHECK_FRIDAY")),
        LangText(QStringLiteral("IDC_CHECK_SATUDAY")),
        LangText(QStringLiteral("IDC_CHECK_SUNDAY")),
    };
    for (int day = 0; day < 7; ++day)
        m_weekdays[std::size_t(day)]->setText(weekdays[day]);
    m_save->SetText(LangText(QStringLiteral("IDC_BUTTON_SAVE")));
    m_jobType->clear();
    for (int jobType = kScheduleNone; jobType <= kScheduleMonthly; ++jobType)
        m_jobType->addItem(jobTypeText(jobType));
}

QString CDlgMainSch::jobTypeText(int jobType) const
{
    switch (jobType) {
    case kScheduleNone: return LangText(QStringLiteral("JobType_None"));
    case kScheduleDaily: return LangText(QStringLiteral("JobType_Daily"));
    case kScheduleWeekly: return LangText(QStringLiteral("JobType_Weekly"));
    case kScheduleMonthly: return LangText(QStringLiteral("JobType_Monthly"));
    default: return {};
    }
}

void CDlgMainSch::enableSave(bool enabled)
{
    if (enabled)
        quelvar::setupButton(*m_save, true, kSaveEnabled, kSaveTextColour);
    else
        quelvar::setupButton(*m_save, false, kSaveDisabled, kSaveDisabledColour);
}

// Keyboard moves load as clicks do, so Save always writes into the project on show.
void CDlgMainSch::OnTreeSelect(QTreeWidgetItem* item)
{
    const CMyObject* record = recordOf(item);
    if (!record)
        return;
    if (record->Kind != CMyObject::ProjectNode) {
        enableSave(false);
        return;
    }
    enableSave(true);
    loadSchedule(*record);
}

void CDlgMainSch::OnListClick(const QModelIndex& index)
{
    auto* item = skin::itemRecord<QTreeWidgetItem>(m_list->GetItemData(index.row()));
    if (!item)
        return;
    {
        const QSignalBlocker quiet(m_tree);
        m_tree->setCurrentItem(item);
    }
    OnTreeSelect(item);
}

// Every control of the type is set from the record, the weekday checks included, so nothing
// of the project shown before stays behind.
void CDlgMainSch::loadSchedule(const CMyObject& project)
{
    const int type = project.Sch_Type;
    const bool known = type >= kScheduleNone && type <= kScheduleMonthly;
    m_jobType->setCurrentIndex(known ? type - 1 : JobNone);
    if (known && type != kScheduleNone)
        m_time->setDateTime(ScheduleStartTime(project.Sch_Time));
    if (type == kScheduleWeekly) {
        const qint64 mask = ScheduleNumber(project.Sch_Week);
        for (int day = 0; day < 7; ++day)
            m_weekdays[std::size_t(day)]->setChecked((mask >> day) & 1);
    }
    if (type == kScheduleMonthly)
        setDayText(project.Sch_Day);
    layOutForJobType();
}

// A day above 31 is refused with its message; any other day outside 1 .. 31 (none stored,
// 0, not a number) shows as 1, which is what a Save then stores.
void CDlgMainSch::setDayText(const QString& day)
{
    const qint64 value = ScheduleNumber(day);
    if (value > 31)
        tell(LangText(QStringLiteral("ERROR_DAY")), platform::MessageIcon::Warning);
    m_day->setValue(value >= 1 && value <= 31 ? int(value) : 1);
}

void CDlgMainSch::layOutForJobType()
{
    const int index = m_jobType->currentIndex();
    for (QCheckBox* check : m_weekdays)
        check->setVisible(index == JobWeekly);
    m_dayLabel->setVisible(index == JobMonthly);
    m_day->setVisible(index == JobMonthly);
    // A label of its own: the old hint goes with all it covered when the type changes.
    if (index == JobNone)
        m_hint->SetText(LangText(QStringLiteral("NONE_INFOMATION")));
    else if (index == JobDaily)
        m_hint->SetText(LangText(QStringLiteral("DAY_INFOMATION")));
    m_hint->setVisible(index == JobNone || index == JobDaily);
}

int CDlgMainSch::weekdayMask() const
{
    int mask = 0;
    for (int day = 0; day < 7; ++day)
        if (m_weekdays[std::size_t(day)]->isChecked())
            mask |= 1 << day;
    return mask;
}

// None is written to Product.dat like every other type: a removed schedule must not come
// back when the program next reads the file.
void CDlgMainSch::OnSave()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    CMyObject* project = recordOf(item);
    if (!project || project->Kind != CMyObject::ProjectNode)
        return;
    const int index = m_jobType->currentIndex();
    project->Sch_Type = index + 1;
    if (index == JobNone) {
        removeFromList(item);
    } else {
        project->Sch_Time = ScheduleTimeValue(m_time->dateTime());
        if (index == JobWeekly)
            project->Sch_Week = QString::number(weekdayMask());
        if (index == JobMonthly)
            project->Sch_Day = m_day->text();
        showInList(item, *project);
    }
    // The record holds the schedule now; the timer runs it until the program ends, so a file
    // that cannot be written is said at once.
    if (!UpdateTagFile(project->DatPath, *project, kScheduleTags))
        tell(platform::safeFormat(LangText(QStringLiteral("ERROR_SCHEDULE_NOT_WRITTEN")), {project->DatPath}),
             platform::MessageIcon::Error);
}

int CDlgMainSch::rowOf(const QTreeWidgetItem* item) const
{
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        if (skin::itemRecord<QTreeWidgetItem>(m_list->GetItemData(row)) == item)
            return row;
    return -1;
}

void CDlgMainSch::showInList(QTreeWidgetItem* item, const CMyObject& project)
{
    const QStringList cells = {project.Name, jobTypeText(project.Sch_Type), ScheduleTimeText(project.Sch_Time)};
    const int row = rowOf(item);
    if (row < 0) {
        m_list->AppendItems({{QStringList{rowNumber(m_list->GetItemCount())} + cells, skin::itemData(item)}});
        return;
    }
    for (int column = 1; column <= int(cells.size()); ++column)
        (void)m_list->SetItemText(row, column, cells[column - 1]); // the row was just found
}

// The rows below move up a number, so the numbers stay 1 .. n.
void CDlgMainSch::removeFromList(const QTreeWidgetItem* item)
{
    const int row = rowOf(item);
    if (row < 0)
        return;
    m_list->DeleteItems({row});
    for (int later = row; later < m_list->GetItemCount(); ++later)
        (void)m_list->SetItemText(later, 0, rowNumber(later)); // within the count
}

void CDlgMainSch::OnClose()
{
    done(kResultClose);
}

void CDlgMainSch::reject()
{
    OnClose();
}
