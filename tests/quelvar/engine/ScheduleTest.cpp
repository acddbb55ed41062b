/*
 * Tests schedule evaluation with the time zone fixed to Asia/Tokyo. It covers IsScheduleDue for
 * each kind, FindDueProject over a linked project list, and the conversions between a stored start
 * time and local time. A start time is stored as seconds since 1970 in a string. In the cases,
 * only its local hour and minute enter the due test, plus its month for monthly runs.
 */
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/Schedule.h"

#include "tests/support/ScopedTimeZone.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

class TokyoTime : public testing::Test {
protected:
    // Seconds since 1970 of a local time, as the Scheduler tab stores it.
    static QString startAt(int year, int month, int day, int hour, int minute)
    {
        return QString::number(QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime).toSecsSinceEpoch());
    }
    static QDateTime at(int year, int month, int day, int hour, int minute, int second = 0)
    {
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
    }

private:
    // Holds the Tokyo zone for the fixture's lifetime, so startAt, at and the code under test all
    // use the same local time.
    testsupport::ScopedTimeZone m_zone{"Asia/Tokyo"};
};

} // namespace

TEST_F(TokyoTime, WhenEachKindIsDue)
{
    const QString start = startAt(2026, 3, 4, 9, 30); // a Wednesday in March
    struct Case {
        const char* what;
        ScheduleFields schedule;
        QDateTime now;
        bool due;
    };
    // Weekly masks give Monday bit 0, so Wednesday is 4 and Sunday 64, and an unparsable mask acts
    // as 0. Monthly runs need both the start's month and the day field, so day 31 never comes in
    // April.
    const Case cases[] = {
        {"daily at its minute", {kScheduleDaily, start, "", ""}, at(2026, 12, 8, 9, 30, 59), true},
        {"daily a minute late", {kScheduleDaily, start, "", ""}, at(2026, 12, 8, 9, 31), false},
        {"daily at another hour", {kScheduleDaily, start, "", ""}, at(2026, 12, 8, 10, 30), false},
        {"weekly on a day of its mask", {kScheduleWeekly, start, "4", ""}, at(2026, 12, 9, 9, 30), true}, // Wednesday
        {"weekly on another day", {kScheduleWeekly, start, "4", ""}, at(2026, 12, 8, 9, 30), false},
        {"weekly Sunday is bit 6", {kScheduleWeekly, start, "64", ""}, at(2026, 12, 13, 9, 30), true},
        {"weekly mask 127 runs every day", {kScheduleWeekly, start, "127", ""}, at(2026, 12, 10, 9, 30), true},
        {"weekly mask 0 never runs", {kScheduleWeekly, start, "0", ""}, at(2026, 12, 9, 9, 30), false},
        {"weekly unreadable mask never runs", {kScheduleWeekly, start, "x", ""}, at(2026, 12, 9, 9, 30), false},
        {"monthly in its month and day", {kScheduleMonthly, start, "", "15"}, at(2027, 3, 15, 9, 30), true},
        {"monthly in another month", {kScheduleMonthly, start, "", "15"}, at(2026, 12, 15, 9, 30), false},
        {"monthly on another day", {kScheduleMonthly, start, "", "15"}, at(2027, 3, 16, 9, 30), false},
        {"monthly day 31 in a month without one", {kScheduleMonthly, startAt(2026, 4, 1, 9, 30), "", "31"}, at(2026, 4, 30, 9, 30), false},
        {"none", {kScheduleNone, start, "127", "4"}, at(2026, 3, 4, 9, 30), false},
        {"unknown kind", {5, start, "127", "4"}, at(2026, 3, 4, 9, 30), false},
        // An unreadable start time is 1970-01-01 00:00 UTC: 09:00 in Tokyo.
        {"unreadable start time", {kScheduleDaily, "soon", "", ""}, at(2026, 12, 8, 9, 0), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsScheduleDue(c.schedule, c.now), c.due) << c.what;
}

TEST_F(TokyoTime, FirstDueProjectInListOrder)
{
    CMyObject none, first, second;
    const QString start = startAt(2026, 1, 1, 7, 15);
    none.Sch_Type = kScheduleNone;
    none.Sch_Time = start;
    for (CMyObject* p : {&first, &second}) {
        p->Sch_Type = kScheduleDaily;
        p->Sch_Time = start;
    }
    none.Next = &first;
    first.Next = &second;
    // The walk follows Next from the given node and returns the first project that is due, passing
    // over none because of its kind.
    EXPECT_EQ(FindDueProject(&none, at(2026, 6, 1, 7, 15)), &first);
    EXPECT_EQ(FindDueProject(&second, at(2026, 6, 1, 7, 15)), &second);
    // A minute past the start minute nothing is due, and a null list gives null.
    EXPECT_EQ(FindDueProject(&none, at(2026, 6, 1, 7, 16)), nullptr);
    EXPECT_EQ(FindDueProject(nullptr, at(2026, 6, 1, 7, 15)), nullptr);
}

TEST_F(TokyoTime, StartTimeIsStoredAsSecondsAndShownAsLocalTime)
{
    const QDateTime halfPastTwo = at(2026, 3, 4, 14, 30);
    const QString stored = ScheduleTimeValue(halfPastTwo);
    EXPECT_EQ(stored, QString::number(halfPastTwo.toSecsSinceEpoch()));
    EXPECT_EQ(ScheduleStartTime(stored), halfPastTwo);
    EXPECT_EQ(ScheduleTimeText(stored), "14:30:00");
    EXPECT_EQ(ScheduleTimeText("soon"), "09:00:00") << "unreadable is 1970-01-01 00:00 UTC";
    // Only the low 32 bits are kept, signed.
    EXPECT_EQ(ScheduleTimeValue(QDateTime::fromSecsSinceEpoch(0x100000005LL, Qt::UTC)), "5");
    // 0x80000000 is 2147483648, one past the largest signed 32-bit value, so it wraps to the
    // smallest.
    EXPECT_EQ(ScheduleTimeValue(QDateTime::fromSecsSinceEpoch(0x80000000LL, Qt::UTC)), "-2147483648");
}
