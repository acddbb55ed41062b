/*
 * Builds the Scheduler tab: four kind radios in a button group whose ids are the schedule kinds, a
 * time picker for each of daily, weekly and monthly, seven weekday checks, and a day-of-month edit
 * with up-down arrows. EnableFor enables only the controls of the chosen kind, both when the user
 * clicks a radio and when a project loads. Loading and saving touch only the fields of the
 * record's kind. m_dayText mirrors the day edit through OnDayChanged, and the save writes that
 * copy. A day over 31 is refused with a warning and reset to 1.
 */
#include "quelvar/gui/editor/DlgMainCProSch.h"

#include "quelvar/gui/editor/TabControls.h"

#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/Schedule.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace quelvar::editor;

namespace {

// Radios by kind 1 ... 4: id and top in dialog units.
constexpr std::array<std::pair<int, int>, 4> kRadios{{
    {CDlgMainCProSch::IDC_RADIO_NONE, 16},
    {CDlgMainCProSch::IDC_RADIO_DAILY, 45},
    {CDlgMainCProSch::IDC_RADIO_WEEKLY, 77},
    {CDlgMainCProSch::IDC_RADIO_MONTHLY, 147},
}};

// Weekday checks, Monday to Sunday: id and place in dialog units, each as wide as the room
// before the next, so a long day name fits.
struct Weekday {
    int id;
    int x;
    int y;
    int width;
};
constexpr std::array<Weekday, 7> kWeekdays{{
    {1112, 82, 98, 65},
    {1118, 149, 98, 70},
    {1117, 221, 99, 74},
    {1113, 297, 98, 80},
    {1115, 82, 119, 65},
    {1116, 149, 119, 70},
    {1114, 221, 119, 74},
}};

constexpr int kLastDay = 31;

} // namespace

CDlgMainCProSch::CDlgMainCProSch(QWidget* parent)
    : CProjectTab(parent)
{
    resize(tabDesignSize());
    for (std::size_t i = 0; i < kRadios.size(); ++i) {
        m_radios[i] = addDlu<QRadioButton>(this, kRadios[i].first, 24, kRadios[i].second, 52, 8);
        // The button ids run from kScheduleNone to kScheduleNone + 3, so idClicked hands EnableFor
        // a kind directly.
        m_kinds.addButton(m_radios[i], kScheduleNone + int(i));
    }
    m_labels[0] = addDlu<QLabel>(this, 1122, 82, 43, 62, 8);
    m_pickers[0] = addDlu<CTimePicker>(this, IDC_TIME_DAILY, 149, 43, 51, 12);
    m_labels[1] = addDlu<QLabel>(this, 1123, 82, 75, 62, 8);
    m_pickers[1] = addDlu<CTimePicker>(this, IDC_TIME_WEEKLY, 149, 75, 51, 12);
    for (std::size_t day = 0; day < kWeekdays.size(); ++day)
        m_weekdays[day] = addDlu<QCheckBox>(this, kWeekdays[day].id, kWeekdays[day].x, kWeekdays[day].y, kWeekdays[day].width, 8);
    m_labels[2] = addDlu<QLabel>(this, 1124, 82, 144, 62, 8);
    m_pickers[2] = addDlu<CTimePicker>(this, IDC_TIME_MONTHLY, 149, 144, 51, 12);
    m_labels[3] = addDlu<QLabel>(this, 1139, 82, 165, 62, 8);
    m_day = addDlu<QLineEdit>(this, IDC_EDIT_DAY, 149, 165, 52, 12);
    m_day->setReadOnly(true);
    QPalette white = m_day->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    m_day->setPalette(white);
    // The arrows are given the day edit and the range 1 to kLastDay. The edit is read-only, so the
    // user cannot type a day into it.
    m_dayUpDown = new CUpDown(m_day, 1, kLastDay, this);
    placeDlu(m_dayUpDown, IDC_SPIN_DAY, 199, 164, 11, 13);

    connect(m_day, &QLineEdit::textChanged, this, &CDlgMainCProSch::OnDayChanged);
    connect(&m_kinds, &QButtonGroup::idClicked, this, &CDlgMainCProSch::EnableFor);
    checkOnly(m_kinds, kScheduleNone);
    // Called directly so the tab starts with only the None kind's controls enabled, which means
    // none of the time controls.
    EnableFor(kScheduleNone);
    // Set after the connection so that OnDayChanged runs and m_dayText starts as "1".
    m_day->setText(QStringLiteral("1"));
    ApplyLanguage();
    attachLayout();
}

void CDlgMainCProSch::ApplyLanguage()
{
    m_radios[0]->setText(LangText("IDC_RADIO_NONE"));
    m_radios[1]->setText(LangText("IDC_RADIO_DAILY"));
    m_radios[2]->setText(LangText("IDC_RADIO_WEEKLY"));
    m_radios[3]->setText(LangText("IDC_RADIO_MONTHLY"));
    // The three start-time labels share one text.
    for (int i = 0; i < 3; ++i)
        m_labels[std::size_t(i)]->setText(LangText("IDC_STATIC_START_TIME"));
    m_labels[3]->setText(LangText("IDC_STATIC_DAY"));
    m_weekdays[0]->setText(LangText("IDC_CHECK_MONDAY"));
    m_weekdays[1]->setText(LangText("IDC_CHECK_TUESDAY"));
    m_weekdays[2]->setText(LangText("IDC_CHECK_WEDNSDAY"));
    m_weekdays[3]->setText(LangText("IDC_CHECK_THURSDAY"));
    m_weekdays[4]->setText(LangText("IDC_CHECK_FRIDAY"));
    m_weekdays[5]->setText(LangText("IDC_CHECK_SATUDAY"));
    m_weekdays[6]->setText(LangText("IDC_CHECK_SUNDAY"));
}

QRadioButton* CDlgMainCProSch::kindRadio(int kind) const
{
    // Kinds outside kScheduleNone to kScheduleMonthly give null.
    return kind >= kScheduleNone && kind <= kScheduleMonthly ? m_radios[std::size_t(kind - kScheduleNone)] : nullptr;
}

void CDlgMainCProSch::EnableFor(int kind)
{
    // The None kind, or any other value, leaves every control handled here disabled.
    const bool daily = kind == kScheduleDaily;
    const bool weekly = kind == kScheduleWeekly;
    const bool monthly = kind == kScheduleMonthly;
    m_labels[0]->setEnabled(daily);
    m_pickers[0]->setEnabled(daily);
    m_labels[1]->setEnabled(weekly);
    m_pickers[1]->setEnabled(weekly);
    for (QCheckBox* check : m_weekdays)
        check->setEnabled(weekly);
    for (QWidget* control : std::initializer_list<QWidget*>{m_labels[2], m_pickers[2], m_labels[3], m_day, m_dayUpDown})
        control->setEnabled(monthly);
}

// Also when the program or the arrows set the text. Up to 31 passes, 0 and nothing included.
void CDlgMainCProSch::OnDayChanged(const QString& text)
{
    // The text is kept before the check. A refused day such as "45" is stored briefly, then
    // replaced when the reset below fires this handler again with "1".
    m_dayText = text;
    if (leadingNumber(text) <= kLastDay)
        return;
    platform::showMessage({QString(), LangText("ERROR_DAY"), platform::MessageButtons::Ok, platform::MessageIcon::Warning});
    m_day->setText(QStringLiteral("1"));
}

void CDlgMainCProSch::LoadProject(CMyObject* project)
{
    if (!project)
        return;
    setRecord(project);
    // Cleared first so a previous project's days do not linger when this one is not weekly; a
    // weekly project sets them again below.
    for (QCheckBox* check : m_weekdays)
        check->setChecked(false);
    const int kind = project->Sch_Type;
    checkOnly(m_kinds, kind);
    if (kind < kScheduleNone || kind > kScheduleMonthly)
        return; // no radio checked; the enabling stays as it was
    EnableFor(kind);
    if (kind == kScheduleNone)
        return;
    timePicker(kind)->setSchedule(project->Sch_Time);
    if (kind == kScheduleWeekly) {
        // Sch_Week holds Monday as bit 0 through Sunday as bit 6, so "65" checks Monday and
        // Sunday.
        const qint64 mask = ScheduleNumber(project->Sch_Week);
        for (std::size_t day = 0; day < m_weekdays.size(); ++day)
            m_weekdays[day]->setChecked((mask >> day) & 1);
    }
    if (kind == kScheduleMonthly)
        m_day->setText(project->Sch_Day);
}

void CDlgMainCProSch::SaveProject(CMyObject* project)
{
    if (!project)
        return;
    const int kind = checkedKind();
    // A kind of 0 returns before anything is written, leaving the record as it was.
    if (kind == 0)
        return;
    project->Sch_Type = kind;
    if (kind == kScheduleNone)
        return;
    // Only the chosen kind's time, weekdays or day are written; the other kinds' stored values
    // stay.
    project->Sch_Time = timePicker(kind)->schedule();
    if (kind == kScheduleWeekly) {
        int mask = 0;
        for (std::size_t day = 0; day < m_weekdays.size(); ++day)
            if (m_weekdays[day]->isChecked())
                mask |= 1 << day;
        // The mask is rebuilt from the seven checks, so Monday and Sunday give "65".
        project->Sch_Week = QString::number(mask);
    }
    if (kind == kScheduleMonthly)
        project->Sch_Day = m_dayText;
}

// The arrows stay glued to the day edit whatever the layout does to both.
void CDlgMainCProSch::resizeEvent(QResizeEvent* event)
{
    CProjectTab::resizeEvent(event);
    const QRect day = m_day->geometry();
    // right() is the edit's last pixel column, so the arrows overlap the edit by one pixel and
    // take its height.
    m_dayUpDown->move(day.right(), day.top());
    m_dayUpDown->resize(m_dayUpDown->width(), day.height());
}
