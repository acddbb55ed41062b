// The file lists' time texts.

#include "tests/support/ScopedTimeZone.h"
#include "tormise/ftp/LocalTimeText.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <vector>

namespace {

qint64 utc(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc()).toSecsSinceEpoch();
}

QString qtTimeText(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace

// The times are written without QDateTime where the C library converts them, and must read
// exactly as QDateTime writes them: across the zones' changes (whole hours, half hours, a
// zone whose summer time is half an hour), before 1970 and after 2038.
TEST(LocalTimeText, IsLocalTimeAsQtWritesItInEveryZone)
{
    for (const char* name : {"Europe/Berlin", "America/St_Johns", "Australia/Lord_Howe", "Asia/Kolkata",
                             "America/Sao_Paulo", "UTC"}) {
        SCOPED_TRACE(name);
        const testsupport::ScopedTimeZone zone(name);
        std::vector<qint64> times{0, 1, -86400 * 400, -1, 0x7FFFFFFF, 0x80000000LL, utc(2100, 6, 1, 12, 0)};
        for (qint64 seconds = 1; seconds < 0x7FFFFFFF; seconds += 349'999)
            times.push_back(seconds);
        const QTimeZone local(name);
        for (const QTimeZone::OffsetData& change :
             local.transitions(QDateTime(QDate(1995, 1, 1), QTime(0, 0), QTimeZone::utc()),
                               QDateTime(QDate(2030, 1, 1), QTime(0, 0), QTimeZone::utc()))) {
            const qint64 at = change.atUtc.toSecsSinceEpoch();
            for (const qint64 near : {at - 3600, at - 60, at - 1, at, at + 59, at + 1800, at + 3600})
                times.push_back(near);
        }
        for (const qint64 seconds : times)
            ASSERT_EQ(tormise::LocalTimeText(seconds), qtTimeText(seconds)) << seconds;
    }
}
