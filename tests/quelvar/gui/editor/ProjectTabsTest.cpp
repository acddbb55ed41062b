/*
 * Tests each editor tab alone against a bare CMyObject. It checks what each input does to
 * out-of-range text as it changes, how stored values the lists do not offer are shown and written
 * back, and the scheduler's enabling, weekday mask and day field. ScopedTimeZone and ManualClock
 * fix the zone and the time, so stored seconds since 1970 can be compared exactly across clock
 * changes. Refused input is checked through the messages list.
 */
#include "EditorFixture.h"

#include "quelvar/gui/editor/DlgMainCProFtp.h"
#include "quelvar/gui/editor/DlgMainCProInfo.h"
#include "quelvar/gui/editor/DlgMainCProSch.h"
#include "quelvar/gui/editor/DlgMainCProXml.h"
#include "quelvar/gui/editor/TabControls.h"

#include "quelvar/engine/Schedule.h"

#include "platform/Clock.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ScopedTimeZone.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

using quelvar::editor::CTimePicker;

class ProjectTabs : public EditorFixture {};

} // namespace

TEST_F(ProjectTabs, TheCountFallsBackTo500OutOfItsRange)
{
    CDlgMainCProInfo tab;
    struct Case {
        const char* typed;
        const char* whileTyping;
        const char* afterLeaving;
    };
    const Case cases[] = {
        {"", "500", "500"},
        {"0", "500", "500"},
        {"60000", "500", "500"},
        {"50001", "500", "500"},
        {"50000", "50000", "500"},
        {"49999", "49999", "49999"},
        {"1", "1", "1"},
    };
    // Each case starts from "123", so setting the typed text is a real change. While typing, text
    // outside 1..50000, the empty text included, becomes 500 at once. Leaving with Return keeps
    // only 1..49999, so 50000 survives typing but not leaving.
    for (const Case& c : cases) {
        tab.countEdit()->setText(QStringLiteral("123"));
        tab.countEdit()->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(tab.countEdit()->text(), c.whileTyping) << c.typed;
        QTest::keyClick(tab.countEdit(), Qt::Key_Return); // leaving the field
        EXPECT_EQ(tab.countEdit()->text(), c.afterLeaving) << c.typed;
    }
}

TEST_F(ProjectTabs, URLsPerFileOutOfRangeAreRefusedWithTheMessageEvenAsTheyLoad)
{
    // maxEdit starts at 200. Empty, 0 and 50001 put 200 back with one message, while 1, 3001 and
    // 50000 are kept with none.
    CDlgMainCProXml tab;
    EXPECT_EQ(tab.maxEdit()->text(), "200");
    struct Case {
        const char* text;
        bool refused;
    };
    const Case cases[] = {{"", true}, {"0", true}, {"1", false}, {"50000", false}, {"50001", true}, {"3001", false}};
    for (const Case& c : cases) {
        messages.clear();
        tab.maxEdit()->setText(QStringLiteral("100"));
        tab.maxEdit()->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(tab.maxEdit()->text(), c.refused ? QString("200") : QString::fromLatin1(c.text)) << c.text;
        EXPECT_EQ(messages.size(), c.refused ? 1 : 0) << c.text;
    }

    // Out-of-range stored values are refused during LoadProject as well, and the save then writes
    // 200 over them.
    for (const char* stored : {"0", "60000"}) {
        messages.clear();
        CMyObject p;
        p.Max = QString::fromLatin1(stored);
        tab.LoadProject(&p);
        EXPECT_EQ(messages, QStringList{LangText("MORE_THAN_3000")}) << stored;
        tab.SaveProject(&p);
        EXPECT_EQ(p.Max, "200") << stored;
    }
}

TEST_F(ProjectTabs, TheXmlTabShowsWhatItKnowsAndKeepsAnUnknownStyle)
{
    // FileType 14 shows all four file checks and saves as 15. Style 5 has no radio, so loading
    // clears the radio checked before and the save writes "5" back. Level 0.75 matches no entry
    // and becomes 0.0. "auto" is shown and saved as "Auto", and "Yearly" is kept.
    CMyObject p;
    p.FileType = QStringLiteral("14");
    p.Style = QStringLiteral("5");
    p.Level2 = QStringLiteral("0.75");
    p.LastTime = QStringLiteral("auto");
    p.Freq = QStringLiteral("Yearly");
    CDlgMainCProXml tab;
    tab.styleRadio(2)->setChecked(true);
    tab.LoadProject(&p);
    for (int bit = 0; bit < 4; ++bit)
        EXPECT_TRUE(tab.fileCheck(bit)->isChecked()) << bit;
    for (int style = 1; style <= 4; ++style)
        EXPECT_FALSE(tab.styleRadio(style)->isChecked()) << "no style " << style;
    EXPECT_EQ(tab.levelList(2)->currentText(), "0.0");
    EXPECT_EQ(tab.lastModList()->currentText(), "Auto");
    tab.SaveProject(&p);
    EXPECT_EQ(p.FileType, "15");
    EXPECT_EQ(p.Style, "5");
    EXPECT_EQ(p.Level2, "0.0");
    EXPECT_EQ(p.LastTime, "Auto");
    EXPECT_EQ(p.Freq, "Yearly");
    EXPECT_EQ(p.Level1, "0.8") << "the record's own";
}

TEST_F(ProjectTabs, TheSiteInfoTabShowsKnownChoicesAndMarksAnAddressThatIsNone)
{
    // Depth 9 and "45 S" are not in the lists, which fall back to 5 and "5 S"; Type 1023 checks
    // Select All. A URL without a scheme is invalid and shown on a yellow base, while https makes
    // it valid and white.
    CMyObject p;
    p.Deepth = QStringLiteral("9");
    p.Timeout = QStringLiteral("45 S");
    p.Type = QStringLiteral("1023");
    p.URL = QStringLiteral("www.example.com");
    CDlgMainCProInfo tab;
    tab.LoadProject(&p);
    EXPECT_EQ(tab.depthList()->currentText(), "5");
    EXPECT_EQ(tab.timeoutList()->currentText(), "5 S");
    EXPECT_TRUE(tab.selectAllCheck()->isChecked());
    EXPECT_FALSE(tab.urlValid());
    EXPECT_EQ(tab.urlEdit()->palette().color(QPalette::Base), QColor(Qt::yellow));
    tab.urlEdit()->setText(QStringLiteral("https://www.example.com"));
    EXPECT_TRUE(tab.urlValid());
    EXPECT_EQ(tab.urlEdit()->palette().color(QPalette::Base), QColor(Qt::white));

    // Select All follows the checks both ways. Cleared, it saves Type 0; set again, it saves 1023.
    tab.extensionCheck(3)->click();
    EXPECT_FALSE(tab.selectAllCheck()->isChecked());
    tab.extensionCheck(3)->click();
    EXPECT_TRUE(tab.selectAllCheck()->isChecked());
    tab.selectAllCheck()->click();
    tab.SaveProject(&p);
    EXPECT_EQ(p.Type, "0");
    EXPECT_EQ(p.Deepth, "5");
    EXPECT_EQ(p.Timeout, "5 S");
    tab.selectAllCheck()->click();
    tab.SaveProject(&p);
    EXPECT_EQ(p.Type, "1023");
}

TEST_F(ProjectTabs, HiddenEnginesAndAskSurviveALoadAndASave)
{
    CDlgMainCProFtp tab;
    // These are the defaults before any load. A default record then loads with passive on and none
    // of the nine engine bits 0x1 to 0x100 checked.
    EXPECT_EQ(tab.pathEdit()->text(), "ftp://");
    EXPECT_EQ(tab.portEdit()->text(), "21");
    CMyObject fresh;
    tab.LoadProject(&fresh);
    EXPECT_TRUE(tab.passiveCheck()->isChecked());
    for (int bit = 1; bit <= 0x100; bit <<= 1)
        EXPECT_FALSE(tab.engineCheck(bit)->isChecked()) << bit;

    // Ping_Type is cleared before each save, so the saved mask comes from the checks, the hidden
    // ones included; 18 contains 0x2, whose check stays hidden.
    for (const char* mask : {"18", "256", "511"}) {
        CMyObject p;
        p.Ping_Type = QString::fromLatin1(mask);
        tab.LoadProject(&p);
        p.Ping_Type.clear();
        tab.SaveProject(&p);
        EXPECT_EQ(p.Ping_Type, mask);
    }
    EXPECT_FALSE(tab.engineCheck(0x2)->isVisibleTo(&tab)) << "Baidu stays hidden";
    EXPECT_TRUE(tab.engineCheck(0x100)->isVisibleTo(&tab));

    // Text that is not a port number, a negative number included, saves port 0.
    for (const char* port : {"abc", "", "-5"}) {
        CMyObject p;
        tab.portEdit()->setText(QString::fromLatin1(port));
        tab.SaveProject(&p);
        EXPECT_EQ(p.Ftp_Port, 0) << port;
    }
}

// Stored times are seconds since 1970 in UTC; the pickers show local time. In the hour a
// clock change repeats, the second occurrence must come back as it was stored.
TEST_F(ProjectTabs, ASchedulesTimeComesBackUnchangedAcrossAClockChangeInEveryZone)
{
    struct Zone {
        const char* name;
        QDateTime repeated; // the second occurrence of the repeated hour, as UTC
        QDateTime summer; // a time in summer time, as UTC
        QTime localOfRepeated;
    };
    // Berlin: 01:30 UTC is 02:30 local once the clock is back at UTC+1, and 01:15 UTC is 03:15 at
    // UTC+2. New York: 06:30 UTC is 01:30 at UTC-5, and 07:15 UTC is 03:15 at UTC-4.
    const Zone zones[] = {
        {"Europe/Berlin", QDateTime(QDate(2026, 10, 25), QTime(1, 30), Qt::UTC), QDateTime(QDate(2026, 3, 29), QTime(1, 15), Qt::UTC), QTime(2, 30)},
        {"America/New_York", QDateTime(QDate(2026, 11, 1), QTime(6, 30), Qt::UTC), QDateTime(QDate(2026, 3, 8), QTime(7, 15), Qt::UTC), QTime(1, 30)},
    };
    for (const Zone& zone : zones) {
        testsupport::ScopedTimeZone tz(zone.name);
        CDlgMainCProSch tab;
        for (const QDateTime& moment : {zone.repeated, zone.summer}) {
            for (int kind : {kScheduleDaily, kScheduleWeekly, kScheduleMonthly}) {
                CMyObject p;
                p.Sch_Type = kind;
                p.Sch_Time = QString::number(moment.toSecsSinceEpoch());
                p.Sch_Day = QStringLiteral("12");
                // Sch_Time is cleared before the save, so the saved seconds come only from the
                // picker of that kind.
                tab.LoadProject(&p);
                p.Sch_Time.clear();
                tab.SaveProject(&p);
                EXPECT_EQ(p.Sch_Time.toLongLong(), moment.toSecsSinceEpoch()) << zone.name << " kind " << kind;
                EXPECT_EQ(tab.timePicker(kind)->date(), moment.toLocalTime().date()) << "the date is kept";
            }
        }
        CMyObject p;
        p.Sch_Type = kScheduleMonthly;
        p.Sch_Time = QString::number(zone.repeated.toSecsSinceEpoch());
        tab.LoadProject(&p);
        CTimePicker* picker = tab.timePicker(kScheduleMonthly);
        EXPECT_EQ(picker->time(), zone.localOfRepeated) << zone.name;
        EXPECT_EQ(picker->text(), zone.localOfRepeated.toString("HH:mm:ss"));
        // Setting 23:05 on the monthly picker keeps its date, read back through ScheduleStartTime.
        picker->setTime(QTime(23, 5));
        tab.SaveProject(&p);
        const QDateTime saved = ScheduleStartTime(p.Sch_Time);
        EXPECT_EQ(saved.date(), zone.repeated.toLocalTime().date()) << "a new time keeps the month";
        EXPECT_EQ(saved.time(), QTime(23, 5));
    }
}

TEST_F(ProjectTabs, ThePickersStartAtTheCurrentTime)
{
    testsupport::ManualClock clock;
    // Forty days on, the expected time differs from the clock's start; the tab, built afterwards,
    // must take the advanced time.
    clock.advance(std::chrono::hours(24 * 40));
    const QDateTime now = platform::wallNow();
    CDlgMainCProSch tab;
    CMyObject p;
    // With no LoadProject, the save writes the monthly picker's starting time and the day edit's
    // starting value.
    tab.kindRadio(kScheduleMonthly)->click();
    tab.SaveProject(&p);
    EXPECT_EQ(p.Sch_Time.toLongLong(), now.toSecsSinceEpoch()) << "the clock's time, forty days on";
    EXPECT_EQ(p.Sch_Day, "1") << "the day after set-up";
}

TEST_F(ProjectTabs, TheSchedulerEnablesItsGroupsAndKeepsWhatNoneDoesNotUse)
{
    CDlgMainCProSch tab;
    CMyObject weekly;
    weekly.Sch_Type = kScheduleWeekly;
    weekly.Sch_Time = QStringLiteral("1767000000");
    weekly.Sch_Week = QStringLiteral("0");
    weekly.Sch_Day = QStringLiteral("9");
    CMyObject fresh;
    // A default record selects None, which disables all three pickers, the weekday checks and the
    // day edit.
    tab.LoadProject(&fresh);
    EXPECT_TRUE(tab.kindRadio(kScheduleNone)->isChecked());
    for (int kind : {kScheduleDaily, kScheduleWeekly, kScheduleMonthly})
        EXPECT_FALSE(tab.timePicker(kind)->isEnabled()) << kind;
    EXPECT_FALSE(tab.weekdayCheck(0)->isEnabled());
    EXPECT_FALSE(tab.dayEdit()->isEnabled());

    // 127 sets all seven weekday bits, so check 6 is on and, for Weekly, enabled.
    weekly.Sch_Week = QStringLiteral("127");
    tab.LoadProject(&weekly);
    EXPECT_TRUE(tab.weekdayCheck(6)->isEnabled());
    EXPECT_TRUE(tab.weekdayCheck(6)->isChecked());
    EXPECT_FALSE(tab.timePicker(kScheduleDaily)->isEnabled());
    const QDateTime weeklyTime = tab.timePicker(kScheduleWeekly)->dateTime();

    CMyObject daily;
    daily.Sch_Type = kScheduleDaily;
    daily.Sch_Time = QStringLiteral("1700000000");
    // Loading a daily project clears the weekday checks and disables the weekly picker without
    // changing its time.
    tab.LoadProject(&daily);
    EXPECT_FALSE(tab.weekdayCheck(6)->isChecked()) << "cleared for another project";
    EXPECT_FALSE(tab.timePicker(kScheduleWeekly)->isEnabled());
    EXPECT_EQ(tab.timePicker(kScheduleWeekly)->dateTime(), weeklyTime) << "the other pickers keep their time";

    tab.LoadProject(&weekly);
    // With no day checked, the weekly mask saves as "0".
    for (int day = 0; day < 7; ++day)
        tab.weekdayCheck(day)->setChecked(false);
    tab.SaveProject(&weekly);
    EXPECT_EQ(weekly.Sch_Week, "0");

    // Choosing None saves that kind but keeps the stored time and day.
    tab.kindRadio(kScheduleNone)->click();
    EXPECT_FALSE(tab.weekdayCheck(0)->isEnabled());
    tab.SaveProject(&weekly);
    EXPECT_EQ(weekly.Sch_Type, kScheduleNone);
    EXPECT_EQ(weekly.Sch_Time, "1767000000") << "None keeps the rest";
    EXPECT_EQ(weekly.Sch_Day, "9");

    // Kind 7 matches no radio, so none is checked and checkedKind() is 0. The enabling left by the
    // earlier Daily click remains, and the save keeps 7 and the time "5".
    CMyObject unknown;
    unknown.Sch_Type = 7;
    unknown.Sch_Time = QStringLiteral("5");
    tab.kindRadio(kScheduleDaily)->click();
    tab.LoadProject(&unknown);
    for (int kind = kScheduleNone; kind <= kScheduleMonthly; ++kind)
        EXPECT_FALSE(tab.kindRadio(kind)->isChecked()) << "none checked for kind 7";
    EXPECT_EQ(tab.checkedKind(), 0);
    EXPECT_TRUE(tab.timePicker(kScheduleDaily)->isEnabled()) << "the enabling stays";
    tab.SaveProject(&unknown);
    EXPECT_EQ(unknown.Sch_Type, 7);
    EXPECT_EQ(unknown.Sch_Time, "5");
}

TEST_F(ProjectTabs, TheDayIsCheckedAsItChangesAndItsArrowsWrap)
{
    CDlgMainCProSch tab;
    EXPECT_EQ(tab.dayEdit()->text(), "1");
    CMyObject p;
    p.Sch_Type = kScheduleMonthly;
    // 45 is past 31, so the load gives ERROR_DAY, shows 1 and saves 1. A stored 0 is then shown
    // and saved as it is, without a message.
    p.Sch_Day = QStringLiteral("45");
    tab.LoadProject(&p);
    EXPECT_EQ(messages, QStringList{LangText("ERROR_DAY")});
    EXPECT_EQ(tab.dayEdit()->text(), "1");
    tab.SaveProject(&p);
    EXPECT_EQ(p.Sch_Day, "1");

    messages.clear();
    p.Sch_Day = QStringLiteral("0");
    tab.LoadProject(&p);
    EXPECT_EQ(tab.dayEdit()->text(), "0") << "shown until corrected";
    tab.SaveProject(&p);
    EXPECT_EQ(p.Sch_Day, "0");
    // The arrows wrap within 1..31: up from 0 gives 1, down from 1 gives 31, and stepBy(-3) from
    // 31 gives 28, which is then saved with no message.
    tab.dayUpDown()->upButton()->click();
    EXPECT_EQ(tab.dayEdit()->text(), "1");
    tab.dayUpDown()->downButton()->click();
    EXPECT_EQ(tab.dayEdit()->text(), "31") << "wraps from 1 to 31";
    QTest::keyClick(tab.dayEdit(), Qt::Key_Up);
    EXPECT_EQ(tab.dayEdit()->text(), "1") << "wraps from 31 to 1";
    QTest::keyClick(tab.dayEdit(), Qt::Key_Down);
    EXPECT_EQ(tab.dayEdit()->text(), "31");
    tab.dayUpDown()->stepBy(-3);
    EXPECT_EQ(tab.dayEdit()->text(), "28");
    tab.SaveProject(&p);
    EXPECT_EQ(p.Sch_Day, "28");
    EXPECT_TRUE(messages.isEmpty());
}
