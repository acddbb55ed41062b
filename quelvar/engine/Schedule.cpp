/*
 * Decides from a project's stored schedule fields whether it is due in the current minute, and
 * reads and writes the start time as a 32-bit seconds count held in text.
 */
#include "quelvar/engine/Schedule.h"

#include "quelvar/engine/ProjectRecord.h"

#include "platform/IntegerText.h"

std::atomic<int> g_ScheduledRunActive{0};

// As the C library reads it.
qint64 ScheduleNumber(const QString& text)
{
    // Blanks are skipped, a sign is allowed and only the leading digits count: " 12abc" gives 12,
    // "abc" gives 0, and a number beyond qint64 is held at its limit.
    constexpr platform::IntegerRules kRules{.skipBlanks = true, .allowSign = true, .leadingDigits = true, .overflow = platform::IntegerOverflow::Saturate};
    return platform::parseInteger<qint64>(text, kRules).value_or(0);
}

QString ScheduleTimeValue(const QDateTime& moment)
{
    // The casts keep the low 32 bits: a moment 2147483648 seconds after 1970 is stored as
    // -2147483648.
    return QString::number(qint32(quint32(quint64(moment.toSecsSinceEpoch()))));
}

QDateTime ScheduleStartTime(const QString& time)
{
    // A 32-bit count of seconds, as it is stored.
    const qint32 seconds = qint32(ScheduleNumber(time));
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toLocalTime();
}

QString ScheduleTimeText(const QString& time)
{
    return ScheduleStartTime(time).toString(QStringLiteral("HH:mm:ss"));
}

bool IsScheduleDue(const ScheduleFields& schedule, const QDateTime& nowLocal)
{
    if (schedule.type != kScheduleDaily && schedule.type != kScheduleWeekly && schedule.type != kScheduleMonthly)
        return false;
    const QDateTime start = ScheduleStartTime(schedule.time);
    const QDateTime now = nowLocal.toLocalTime();
    const bool sameMinute = now.time().hour() == start.time().hour() && now.time().minute() == start.time().minute();
    if (!sameMinute)
        return false;
    switch (schedule.type) {
    case kScheduleDaily:
        return true;
    case kScheduleWeekly: {
        const qint64 mask = ScheduleNumber(schedule.week);
        const int bit = now.date().dayOfWeek() - 1; // Monday 0 ... Sunday 6
        // A mask of 21 (bits 0, 2 and 4) makes the schedule due on Monday, Wednesday and Friday.
        return (mask >> bit) & 1;
    }
    case kScheduleMonthly:
        return now.date().month() == start.date().month() && now.date().day() == ScheduleNumber(schedule.day);
    default:
        return false;
    }
}

CMyObject* FindDueProject(CMyObject* head, const QDateTime& nowLocal)
{
    for (CMyObject* project = head; project; project = project->Next) {
        // Projects without a schedule are passed over before their fields are copied.
        if (project->Sch_Type == kScheduleNone)
            continue;
        if (IsScheduleDue({project->Sch_Type, project->Sch_Time, project->Sch_Week, project->Sch_Day}, nowLocal))
            return project;
    }
    return nullptr;
}
