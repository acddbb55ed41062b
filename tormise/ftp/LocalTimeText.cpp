#include "tormise/ftp/LocalTimeText.h"

#include <QDateTime>
#include <QTimeZone>

#include <ctime>

namespace tormise {

namespace {

// The times every C library converts: from 1970 to early 2038.
constexpr qint64 kLastPlainTime = 0x7FFFFFFF;

void writeDigits(char16_t* out, int value, int digits)
{
    for (int at = digits - 1; at >= 0; --at) {
        out[at] = char16_t(u'0' + value % 10);
        value /= 10;
    }
}

} // namespace

// QDateTime reads the zone's rules again for every time it turns into local time, the
// greatest cost of showing a big folder. It takes the local time from the C library, so for
// the plain times the text is written here from the C library's answer; QDateTime writes the
// rest.
qsizetype WriteLocalTimeText(qint64 seconds, char16_t* out)
{
    if (seconds < 0 || seconds > kLastPlainTime)
        return -1;
    const std::time_t time = std::time_t(seconds);
    std::tm local{};
    if (!localtime_r(&time, &local))
        return -1;
    const int year = local.tm_year + 1900;
    if (year < 1000 || year > 9999)
        return -1;
    writeDigits(out, year, 4);
    out[4] = u'-';
    writeDigits(out + 5, local.tm_mon + 1, 2);
    out[7] = u'-';
    writeDigits(out + 8, local.tm_mday, 2);
    out[10] = u' ';
    writeDigits(out + 11, local.tm_hour, 2);
    out[13] = u':';
    writeDigits(out + 14, local.tm_min, 2);
    return kLocalTimeTextLength;
}

QString LocalTimeText(qint64 seconds)
{
    tzset();
    char16_t text[kLocalTimeTextLength];
    const qsizetype length = WriteLocalTimeText(seconds, text);
    if (length >= 0)
        return QString::fromUtf16(text, length);
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace tormise
