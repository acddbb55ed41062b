/*
 * Turns one line of a remote directory listing into a CFTPFileStatus record, handling lines that
 * start with '+', UNIX ls lines, lines holding a ';' name version, and lines that start with a
 * numeric date. ReadListingLine resets the record, lets parseAnyForm choose a parser by the line's
 * first character, then sorts the outcome into an entry, a line with nothing to list, or an
 * unreadable line. Every parser turns dates into seconds through DayNumberSeconds and adds the
 * ListingTimeBase offset. The time base is passed to every line and caches the current year the
 * first time a yearless UNIX date needs one.
 */
#include "tormise/ftp/FTPListParse.h"

#include "platform/Clock.h"
#include "platform/IntegerText.h"

#include <ctime>

namespace nsFTP {

namespace {

constexpr qint64 kSecondsPerDay = 86400;
// A date without a year is placed in the first year that puts it less than this before now.
constexpr qint64 kYearGuessWindow = 350 * kSecondsPerDay;

// Whole-field decimal numbers; empty when the field is anything else or out of range.
[[nodiscard]] std::optional<qint64> parseField(QStringView field)
{
    // Widened to qint64 so that callers can compute hours * 3600 or add day counts without 32-bit
    // wraparound.
    const auto value = platform::parseInteger<quint32>(field, {});
    return value ? std::optional<qint64>(static_cast<qint64>(*value)) : std::nullopt;
}

// Sizes and EPLF times are 64-bit.
qint64 parseSize(QStringView field)
{
    // -1 marks any text that does not parse, so callers test size < 0 to tell a number from a
    // word, as the UNIX group column does.
    return platform::parseInteger<qint64>(field, {}).value_or(-1);
}

// Counts days from 1970-01-01 by shifting the year to start in March, so that the leap day falls
// last, then counting whole 400-year eras of 146097 days. For 1970-01-01: year 1969, era 4,
// yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 4*146097 + 135080 - 719468 = 0.
qint64 daysFromCivil(qint64 year, qint64 month1to12, qint64 day)
{
    year -= month1to12 <= 2;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month1to12 + (month1to12 > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Inverse of daysFromCivil that keeps only the year. For days 0: era 4, dayOfEra 135080, yearOfEra
// 369, dayOfYear 306, monthIndex 10, so month 1 and the year is 369 + 1600 + 1 = 1970.
qint64 yearOfDays(qint64 days)
{
    days += 719468;
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 dayOfEra = days - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 monthIndex = (5 * dayOfYear + 2) / 153;
    const qint64 month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    return yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// Rounds toward minus infinity, unlike '/': floorDiv(-1, 86400) is -1, which puts a time one
// second before 1970 on the earlier day.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Measures the start of time_t against this file's day numbering by splitting time 0 into UTC
// fields. Where time_t counts from 1970-01-01 00:00 UTC those fields give 0. If gmtime_r fails the
// offset is 0.
qint64 epochOffset()
{
    const std::time_t zero = 0;
    std::tm parts{};
    if (!gmtime_r(&zero, &parts))
        return 0;
    return -(DayNumberSeconds(parts.tm_year + 1900, parts.tm_mon, parts.tm_mday) + parts.tm_hour * 3600
             + parts.tm_min * 60 + parts.tm_sec);
}

bool isDotEntry(QStringView name)
{
    return name == u"." || name == u"..";
}

// An entry named "", "." or "..", or one holding '/' or NUL, would make later work act on the
// listed folder, its parent or a path outside it. No command could carry a line break.
bool isUsableName(QStringView name)
{
    if (name.isEmpty() || isDotEntry(name))
        return false;
    for (QChar c : name) {
        if (c == u'/' || c == u'\0' || c == u'\r' || c == u'\n')
            return false;
    }
    return true;
}

// An empty line, or the block count ls puts first ("total 24").
bool isSummaryLine(QStringView line)
{
    if (line.isEmpty())
        return true;
    if (!line.startsWith(u"total ", Qt::CaseInsensitive))
        return false;
    // For "total 24" the text after the six characters "total " is "24", a whole decimal number.
    // "total blocks" is not a summary line.
    return parseField(line.mid(6).trimmed()).has_value();
}

// "+facts<TAB>name", facts separated by ','.
[[nodiscard]] bool parseEplf(QStringView line, CFTPFileStatus& status, const ListingTimeBase& timeBase)
{
    const qsizetype length = line.size();
    // Index 0 holds the '+' that parseAnyForm dispatched on.
    qsizetype i = 1;
    while (i < length) {
        if (line[i] == u'\t') {
            status.name = line.mid(i + 1).toString();
            // The name is everything after the first tab, commas and spaces included.
            return true;
        }
        qsizetype end = i;
        while (end < length && line[end] != u',' && line[end] != u'\t')
            ++end;
        const QStringView fact = line.mid(i, end - i);
        if (!fact.isEmpty()) {
            const QStringView rest = fact.mid(1);
            switch (fact[0].unicode()) {
            case u'/':
                status.mayChangeDirectory = true;
                break;
            case u'r':
                status.mayRetrieve = true;
                break;
            case u's':
                // A size fact whose number does not parse still counts as known, with size -1.
                status.sizeKnown = true;
                status.size = parseSize(rest);
                break;
            case u'm':
                // An unparsable or negative time leaves the precision Unknown and the time 0.
                if (const qint64 seconds = parseSize(rest); seconds >= 0) {
                    status.timePrecision = TimePrecision::ExactSeconds;
                    status.modificationTime = timeBase.Offset() + seconds;
                }
                break;
            case u'i':
                status.identifierKnown = true;
                status.identifier = rest.toString();
                break;
            default:
                break;
            }
        }
        i = end;
        if (i < length && line[i] == u',')
            ++i;
    }
    // A line with no tab gives no name, so any facts it set are thrown away by the caller's Reset.
    return false;
}

// The fields the lines of a listing mostly repeat, as the line before gave them.
struct RepeatedFields {
    QString attributes;
    QString linkCount;
    QString owner;
    QString group;
};

// A field's text; the previous line's string when the text is the same, so a listing of
// thousands of lines makes a string for each field only where it changes.
QString repeatedText(QStringView token, const QString& previous)
{
    return token == previous ? previous : token.toString();
}

// "-rw-r--r--  1 owner group  1234 Jan  1 12:00 name" and its relatives.
[[nodiscard]] bool parseUnix(QStringView line, CFTPFileStatus& status, ListingTimeBase& timeBase, const RepeatedFields& previous)
{
    // The type letter alone sets the rights. A link gets both because its target's type is not in
    // the line.
    switch (line[0].unicode()) {
    case u'-':
        status.mayRetrieve = true;
        break;
    case u'd':
        status.mayChangeDirectory = true;
        break;
    case u'l':
        status.mayRetrieve = true;
        status.mayChangeDirectory = true;
        break;
    default:
        break;
    }

    const qsizetype length = line.size();
    // States run 1 attributes, 2 link count, 3 owner, 4 group or size, 5 size or month, 6 day, 7
    // time or year, 8 done.
    int state = 1;
    qsizetype i = 0;
    qint64 size = -1;
    int month = -1;
    qint64 day = 0;
    // A number in the group column is taken for the size until a second number follows.
    QStringView numericGroup;
    for (qsizetype j = 1; j < length && state != 8; ++j) {
        // A token ends at a space that follows a non-space. A line that stops right after its time
        // or year, with no name, never reaches state 8 and is rejected.
        if (line[j] != u' ' || line[j - 1] == u' ')
            continue;
        const QStringView token = line.mid(i, j - i);
        switch (state) {
        case 1:
            status.attributes = repeatedText(token, previous.attributes);
            state = 2;
            break;
        case 2:
            status.linkCount = repeatedText(token, previous.linkCount);
            // A six-character link count starting with 'f' means the line has no owner column, so
            // the next token goes to the group-or-size state.
            state = (token.size() == 6 && token[0] == u'f') ? 4 : 3;
            break;
        case 3:
            status.owner = repeatedText(token, previous.owner);
            state = 4;
            break;
        case 4:
            size = parseSize(token);
            if (size < 0)
                status.group = repeatedText(token, previous.group);
            else
                numericGroup = token;
            state = 5;
            break;
        case 5:
            // "owner 1234 Jan" finds a month here, so 1234 stays the size and no group is set.
            // "owner 100 1234 Jan" does not: 100 becomes the group, 1234 the size, and the next
            // token is tried as the month.
            month = MonthFromName(token);
            if (month >= 0) {
                state = 6;
            } else {
                if (!numericGroup.isEmpty())
                    status.group = repeatedText(numericGroup, previous.group);
                numericGroup = {};
                size = parseSize(token);
            }
            break;
        case 6: {
            const auto value = parseField(token);
            if (!value)
                return false;
            day = *value;
            state = 7;
            break;
        }
        case 7: {
            // "9:05" or "12:00" is a time in the current year. Anything else must be a year of at
            // least four digits, such as "1996".
            const bool isTime = (token.size() == 4 && token[1] == u':') || (token.size() == 5 && token[2] == u':');
            if (isTime) {
                const qsizetype colon = token.indexOf(u':');
                const auto hours = parseField(token.left(colon));
                const auto minutes = parseField(token.mid(colon + 1));
                if (!hours || !minutes)
                    return false;
                // GuessDate supplies the missing year; hours and minutes are added in the server's
                // local time.
                status.modificationTime = timeBase.Offset() + timeBase.GuessDate(month, day) + *hours * 3600 + *minutes * 60;
                status.timePrecision = TimePrecision::RemoteMinute;
            } else {
                if (token.size() < 4)
                    return false;
                const auto year = parseField(token);
                if (!year)
                    return false;
                status.modificationTime = timeBase.Offset() + DayNumberSeconds(*year, month, day);
                status.timePrecision = TimePrecision::RemoteDay;
            }
            // The name starts one character after the single space that closed the time token.
            // Further spaces stay in the name, so leading spaces in a name are preserved.
            QStringView name = line.mid(j + 1);
            if (line[0] == u'l') {
                const qsizetype arrow = name.indexOf(u" -> ");
                if (arrow >= 0)
                    name = name.left(arrow);
            }
            // When the second character of the line is a space or '[', three leading spaces are
            // taken off the name. A name of exactly three spaces is left unchanged.
            if ((line[1] == u' ' || line[1] == u'[') && name.size() >= 4 && name.startsWith(u"   "))
                name = name.mid(3);
            status.name = name.toString();
            state = 8;
            break;
        }
        }
        i = j + 1;
        while (i < length && line[i] == u' ')
            ++i;
    }
    if (state != 8)
        return false;
    // Reported as known even when no numeric size column was found, in which case size is -1.
    status.sizeKnown = true;
    status.size = size;
    return true;
}

// Advances while the character is not the stop character; false when the line ends first.
[[nodiscard]] bool skipTo(QStringView line, qsizetype& j, char16_t stop)
{
    while (j < line.size() && line[j] != stop)
        ++j;
    return j < line.size();
}

// With equal true this skips runs of c; with equal false it skips up to the next c. It returns
// false when the line ends first.
[[nodiscard]] bool skipWhile(QStringView line, qsizetype& j, char16_t c, bool equal)
{
    while (j < line.size() && (line[j] == c) == equal)
        ++j;
    return j < line.size();
}

// "CORE.DIR;1  1  8-SEP-1996 16:09 [SYSTEM] (RWE,RWE,RE,RE)"
[[nodiscard]] bool parseMultinet(QStringView line, qsizetype semicolon, CFTPFileStatus& status, const ListingTimeBase& timeBase)
{
    QStringView name = line.left(semicolon);
    // The length check keeps a bare ".DIR" as a file name, not an empty directory name.
    if (name.size() >= 5 && name.endsWith(u".DIR")) {
        name.chop(4);
        status.mayChangeDirectory = true;
    } else {
        status.mayRetrieve = true;
    }
    status.name = name.toString();

    qsizetype j = semicolon;
    // Steps over the ";version" text, the spaces, the size column and the spaces, landing on the
    // day. The size is not recorded.
    if (!skipWhile(line, j, u' ', false) || !skipWhile(line, j, u' ', true) || !skipWhile(line, j, u' ', false)
        || !skipWhile(line, j, u' ', true))
        return false;
    qsizetype i = j;
    if (!skipTo(line, j, u'-'))
        return false;
    const auto day = parseField(line.mid(i, j - i));
    if (++j >= line.size())
        return false;
    i = j;
    if (!skipTo(line, j, u'-'))
        return false;
    const int month = MonthFromName(line.mid(i, j - i));
    if (month < 0 || ++j >= line.size())
        return false;
    i = j;
    if (!skipTo(line, j, u' '))
        return false;
    const auto year = parseField(line.mid(i, j - i));
    if (!skipWhile(line, j, u' ', true))
        return false;
    i = j;
    if (!skipTo(line, j, u':'))
        return false;
    const auto hours = parseField(line.mid(i, j - i));
    if (++j >= line.size())
        return false;
    i = j;
    // The minutes may close the line.
    while (j < line.size() && line[j] != u':' && line[j] != u' ')
        ++j;
    const auto minutes = parseField(line.mid(i, j - i));
    if (!day || !year || !hours || !minutes)
        return false;
    // For the sample line: day 8, month 8 (September, counted from 0), year 1996, hours 16,
    // minutes 9.
    status.modificationTime = timeBase.Offset() + DayNumberSeconds(*year, month, *day) + *hours * 3600 + *minutes * 60;
    status.timePrecision = TimePrecision::RemoteMinute;
    return true;
}

// "04-27-00  09:09PM       <DIR>          licensed", "04-14-00  03:47PM     589 readme.htm"
[[nodiscard]] bool parseMsDos(QStringView line, CFTPFileStatus& status, const ListingTimeBase& timeBase)
{
    qsizetype j = 0;
    if (!skipTo(line, j, u'-'))
        return false;
    const auto month = parseField(line.left(j));
    qsizetype i = ++j;
    if (!skipTo(line, j, u'-'))
        return false;
    const auto day = parseField(line.mid(i, j - i));
    i = ++j;
    if (!skipTo(line, j, u' '))
        return false;
    auto year = parseField(line.mid(i, j - i));
    if (!month || *month < 1 || *month > 12 || !day || !year)
        return false;
    // Two-digit years pivot at 50: "00" becomes 2000, "49" becomes 2049, "99" becomes 1999.
    // Four-digit years pass through unchanged.
    if (*year < 50)
        *year += 2000;
    if (*year < 1000)
        *year += 1900;
    if (!skipWhile(line, j, u' ', true))
        return false;
    i = j;
    if (!skipTo(line, j, u':'))
        return false;
    auto hours = parseField(line.mid(i, j - i));
    i = ++j;
    while (j < line.size() && line[j] != u'A' && line[j] != u'P')
        ++j;
    if (j >= line.size())
        return false;
    const auto minutes = parseField(line.mid(i, j - i));
    if (!hours || !minutes)
        return false;
    // Converts the 12-hour clock: "12:30AM" gives hour 0, "12:30PM" gives 12, "09:09PM" gives 21.
    if (*hours == 12)
        *hours = 0;
    if (line[j] == u'P')
        *hours += 12;
    ++j;
    if (j < line.size() && line[j] == u'M')
        ++j;
    if (!skipWhile(line, j, u' ', true))
        return false;
    // "<DIR>" marks a directory with no size. The skip passes the whole bracketed word.
    if (line[j] == u'<') {
        status.mayChangeDirectory = true;
        if (!skipTo(line, j, u' '))
            return false;
    } else {
        i = j;
        if (!skipTo(line, j, u' '))
            return false;
        status.size = parseSize(line.mid(i, j - i));
        status.sizeKnown = true;
        status.mayRetrieve = true;
    }
    if (!skipWhile(line, j, u' ', true))
        return false;
    status.name = line.mid(j).toString();
    status.modificationTime = timeBase.Offset() + DayNumberSeconds(*year, static_cast<int>(*month) - 1, *day) + *hours * 3600 + *minutes * 60;
    status.timePrecision = TimePrecision::RemoteMinute;
    return true;
}

// Order matters: '+' and UNIX type letters win first. Any other line holding ';' is read as a ';'
// name version line even when it starts with a digit, and only then do digit-led lines go to the
// MS-DOS style parser.
[[nodiscard]] bool parseAnyForm(QStringView line, CFTPFileStatus& status, ListingTimeBase& timeBase, const RepeatedFields& previous)
{
    if (line.size() <= 1)
        return false;
    switch (line[0].unicode()) {
    case u'+':
        return parseEplf(line, status, timeBase);
    case u'-':
    case u'b':
    case u'c':
    case u'd':
    case u'l':
    case u'p':
    case u's':
        return parseUnix(line, status, timeBase, previous);
    default:
        break;
    }
    if (const qsizetype semicolon = line.indexOf(u';'); semicolon >= 0)
        return parseMultinet(line, semicolon, status, timeBase);
    if (line[0] >= u'0' && line[0] <= u'9')
        return parseMsDos(line, status, timeBase);
    return false;
}

} // namespace

// Uses the current UTC wall clock as now.
ListingTimeBase::ListingTimeBase()
    : ListingTimeBase(platform::wallNowUtc().toSecsSinceEpoch()) {}

// m_now is kept on the same day numbering as DayNumberSeconds, so GuessDate can compare them
// directly.
ListingTimeBase::ListingTimeBase(qint64 nowUtcSeconds)
    : m_offset(epochOffset()), m_now(nowUtcSeconds - m_offset) {}

qint64 ListingTimeBase::GuessDate(int month, qint64 day)
{
    // The current year is worked out once and reused for every later line read with this time
    // base.
    if (!m_currentYear)
        m_currentYear = yearOfDays(floorDiv(m_now, kSecondsPerDay));
    // The search starts a year back. With now 2024-03-01, "Dec 15" gives 2023 (77 days ago). "Mar
    // 10" in 2023 is 357 days ago, so it moves to 2024 (9 days ahead).
    qint64 year = *m_currentYear - 1;
    for (; year < *m_currentYear + 100; ++year) {
        if (m_now - DayNumberSeconds(year, month, day) < kYearGuessWindow)
            break;
    }
    return DayNumberSeconds(year, month, day);
}

qint64 DayNumberSeconds(qint64 year, int month, qint64 day)
{
    // Month is 0-11 and day starts at 1. The day is not checked against the month's length, so
    // (2024, 1, 30) overflows into 2024-03-01.
    return daysFromCivil(year, month + 1, 1) * kSecondsPerDay + (day - 1) * kSecondsPerDay;
}

// Accepts exactly three ASCII letters in any case and returns 0 for "jan" through 11 for "dec", or
// -1 for anything else.
int MonthFromName(QStringView text)
{
    static const char names[12][4] = {"jan", "feb", "mar", "apr", "may", "jun",
                                      "jul", "aug", "sep", "oct", "nov", "dec"};
    if (text.size() != 3)
        return -1;
    char lower[3];
    for (int k = 0; k < 3; ++k) {
        char16_t u = text[k].unicode();
        if (u >= u'A' && u <= u'Z')
            u = static_cast<char16_t>(u + (u'a' - u'A'));
        if (u < u'a' || u > u'z')
            return -1;
        lower[k] = static_cast<char>(u);
    }
    for (int m = 0; m < 12; ++m) {
        if (lower[0] == names[m][0] && lower[1] == names[m][1] && lower[2] == names[m][2])
            return m;
    }
    return -1;
}

ListingLine ReadListingLine(QStringView line, CFTPFileStatus& status, ListingTimeBase& timeBase)
{
    // A caller reading a listing line by line into one record shares the repeated fields.
    const RepeatedFields previous{status.attributes, status.linkCount, status.owner, status.group};
    // The previous line's fields were copied above because Reset clears them. A caller gets the
    // string sharing only by passing the same record for each line.
    status.Reset();
    if (parseAnyForm(line, status, timeBase, previous)) {
        if (isUsableName(status.name))
            return ListingLine::Entry;
        // "." and ".." are expected in listings and count as nothing to list. Other rejected
        // names, such as ones holding '/', count as unreadable.
        const bool dotEntry = isDotEntry(status.name);
        status.Reset();
        return dotEntry ? ListingLine::NoEntry : ListingLine::Unreadable;
    }
    // On failure the record is left empty, so the next line has no previous fields to share.
    status.Reset();
    return isSummaryLine(line.trimmed()) ? ListingLine::NoEntry : ListingLine::Unreadable;
}

bool ParseListingLine(QStringView line, CFTPFileStatus& status, ListingTimeBase& timeBase)
{
    // Folds NoEntry and Unreadable into false for callers that only need to know whether a record
    // was filled.
    return ReadListingLine(line, status, timeBase) == ListingLine::Entry;
}

} // namespace nsFTP
