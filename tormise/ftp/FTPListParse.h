#pragma once

#include "tormise/ftp/FTPFileStatus.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace nsFTP {

// The clock of one listing: an offset added to every parsed time (0 on a system whose
// epoch is 1970-01-01 00:00 UTC) and the "now" against which a UNIX line without a year is
// placed. Tests pass their own "now".
class ListingTimeBase {
public:
    ListingTimeBase();
    explicit ListingTimeBase(qint64 nowUtcSeconds);

    qint64 Offset() const { return m_offset; }
    // The year of an entry that shows a time instead of a year: the first year from last year
    // on whose date is less than 350 days before now, or later. Returns the seconds of that
    // date at midnight.
    qint64 GuessDate(int month, qint64 day);

private:
    qint64 m_offset = 0;
    qint64 m_now = 0;
    std::optional<qint64> m_currentYear;
};

// Seconds from 1970-01-01 00:00 UTC to midnight of a proleptic Gregorian date; month 0 to 11.
qint64 DayNumberSeconds(qint64 year, int month, qint64 day);

// Month 0 to 11 of a three-letter English name in any letter case, or -1.
int MonthFromName(QStringView text);

// What one line of a listing stands for: an entry; no entry at all (an empty line, the "total"
// line of ls, the entries "." and ".."); or nothing the parser can read (no known form, or a
// name no path may hold: empty, or holding '/', NUL, CR or LF).
enum class ListingLine { Entry,
                         NoEntry,
                         Unreadable };

// Reads one line of a LIST reply in EPLF, UNIX, Multinet/VMS or MS-DOS form into the record
// (reset first). A field the record's previous line held with the same text keeps that string.
[[nodiscard]] ListingLine ReadListingLine(QStringView line, CFTPFileStatus& status, ListingTimeBase& timeBase);
// True when ReadListingLine finds an entry.
[[nodiscard]] bool ParseListingLine(QStringView line, CFTPFileStatus& status, ListingTimeBase& timeBase);

} // namespace nsFTP
