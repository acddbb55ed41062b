#pragma once

#include <QDateTime>
#include <QString>

#include <atomic>

class CMyObject;

// When a project's schedule is due. The main window's timer asks once a minute and runs the
// first due project in the background; only one scheduled run exists at a time.
enum ScheduleKind { kScheduleNone = 1,
                    kScheduleDaily = 2,
                    kScheduleWeekly = 3,
                    kScheduleMonthly = 4 };

// 1 from the start of a scheduled run until its end. Read by the timer and by Delete.
extern std::atomic<int> g_ScheduledRunActive;

struct ScheduleFields {
    int type = kScheduleNone;
    QString time; // seconds since 1970-01-01 00:00 UTC, taken in local time
    QString week; // bit 0 Monday ... bit 6 Sunday
    QString day; // day of the month
};

// A number of the schedule (weekday mask, day, start time) as the timer reads it: the leading
// decimal number of the text, 0 when it has none.
qint64 ScheduleNumber(const QString& text);

// The start time as stored: the low 32 bits, signed, of the moment's seconds since 1970, as
// decimal text. The date goes with it, though only the monthly kind reads it.
QString ScheduleTimeValue(const QDateTime& moment);
// The stored start time in local time; an unreadable text reads as 0 (1970-01-01 00:00 UTC).
QDateTime ScheduleStartTime(const QString& time);
// The stored start time as the schedule lists show it, "HH:mm:ss" in local time.
QString ScheduleTimeText(const QString& time);

// Due when the local hour and minute of `nowLocal` equal the start time's (daily); and the
// weekday's bit is set (weekly); and the month equals the start time's month and the day
// equals `day` (monthly). Seconds are never compared. Unreadable numbers read as 0.
bool IsScheduleDue(const ScheduleFields& schedule, const QDateTime& nowLocal);

// The first project of the list (from `head` through `Next`) whose schedule is due; null
// when none. Runs on the thread that owns the lists.
CMyObject* FindDueProject(CMyObject* head, const QDateTime& nowLocal);
