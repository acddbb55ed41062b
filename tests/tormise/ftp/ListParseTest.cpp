/*
 * Tests the FTP listing-line parser on EPLF, Unix, VMS-style and MS-DOS lines, lines from two real
 * servers, lines that name no entry or cannot be read, and year guessing against a given clock. A
 * long random run checks the parser never crashes, and a last test covers the reference-counted
 * record pointer. Each line goes through ParseListingLine or ReadListingLine with a
 * ListingTimeBase that fixes the current time, so the year guessed for a date without one is
 * repeatable. Each call clears the CFTPFileStatus before filling in name, kind, size, owner, group
 * and time with its precision.
 */
#include "tests/support/ManualClock.h"
#include "tests/support/TestServers.h"
#include "tormise/ftp/FTPListParse.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <random>

using nsFTP::CFTPFileStatus;
using nsFTP::ListingLine;
using nsFTP::ListingTimeBase;
using nsFTP::ParseListingLine;
using nsFTP::ReadListingLine;
using nsFTP::TimePrecision;

namespace {

// Builds seconds since the epoch for a UTC date and time, the unit that modificationTime is
// compared in.
qint64 utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC).toSecsSinceEpoch();
}

// The clock the listing lines below were captured against.
const qint64 kCaptureNow = utc(2026, 12, 12, 14, 0);

// Bit flags: the File bit stands for mayRetrieve and the Dir bit for mayChangeDirectory, so Both
// is a link that allows either and Neither is a device entry.
enum Kind { File = 1,
            Dir = 2,
            Both = 3,
            Neither = 0 };

struct Accepted {
    const char* line;
    const char* name;
    Kind kind;
    qint64 size; // -1 with sizeKnown false is written as kNoSize
    TimePrecision precision;
    qint64 time;
};

// A size no parser yields, marking the cases where sizeKnown must be false; a plain -1 instead
// means the size field was present but unreadable, and sizeKnown is then still true.
constexpr qint64 kNoSize = -2;

// ASSERT on the parse stops this helper before the field checks run on a rejected line.
void expectParsed(const Accepted& c, qint64 now)
{
    SCOPED_TRACE(c.line);
    ListingTimeBase base(now);
    CFTPFileStatus status;
    ASSERT_TRUE(ParseListingLine(QString::fromUtf8(c.line), status, base));
    EXPECT_EQ(status.name, QString::fromUtf8(c.name));
    EXPECT_EQ(status.mayRetrieve, (c.kind & File) != 0);
    EXPECT_EQ(status.mayChangeDirectory, (c.kind & Dir) != 0);
    if (c.size == kNoSize) {
        EXPECT_FALSE(status.sizeKnown);
        EXPECT_EQ(status.size, -1);
    } else {
        EXPECT_TRUE(status.sizeKnown);
        EXPECT_EQ(status.size, c.size);
    }
    EXPECT_EQ(status.timePrecision, c.precision);
    EXPECT_EQ(status.modificationTime, c.time);
}

} // namespace

// Dates without a year resolve against kCaptureNow, so Jan 1 12:00 lands in the capture year,
// while a year in place of the time gives midnight with day precision.
TEST(ListParse, AcceptsEveryFormWithItsFields)
{
    // Minute precision applies to lines showing a clock time, and VMS and MS-DOS lines keep it
    // even when they give seconds: 03:33:12 drops to 03:33.
    const auto R2 = TimePrecision::RemoteMinute;
    // Day precision applies to a Unix date carrying a year instead of a time, set to midnight UTC.
    const auto R3 = TimePrecision::RemoteDay;
    // For EPLF, / makes a directory, m gives exact seconds, no m leaves time 0 with Unknown
    // precision, and s holds sizes past 32 bits. For Unix, a link counts as both kinds and is
    // named before the arrow, devices give Neither with size 0, and months match in any case.
    // Inner and trailing blanks of a name stay, and after the date exactly one blank is dropped,
    // so three leading blanks leave two. The line with a bracketed rights list drops them all.
    // Unreadable sizes such as abc come back as a known -1.
    const Accepted cases[] = {
        // EPLF
        {"+i8388621.29609,m824255902,/,\tdev", "dev", Dir, kNoSize, TimePrecision::ExactSeconds, 824255902},
        {"+r,s5000000000,\tbig file.iso", "big file.iso", File, 5000000000LL, TimePrecision::Unknown, 0},
        {"+s12x,r,\tbad size", "bad size", File, -1, TimePrecision::Unknown, 0},
        // UNIX
        {"-rw-r--r--  1 owner group  1234 Jan  1 12:00 name", "name", File, 1234, R2, utc(2026, 1, 1, 12, 0)},
        {"drwxr-xr-x folder 0 Jan 1 2000 name", "name", Dir, 0, R3, utc(2000, 1, 1)},
        {"lrwxrwxrwx 1 a b 4 Feb 2 10:00 bin -> usr/bin", "bin", Both, 4, R2, utc(2026, 2, 2, 10, 0)},
        {"brw-rw----   1 root disk   8, 0 Mar 3  2021 sda", "sda", Neither, 0, R3, utc(2021, 3, 3)},
        {"crw-rw-rw-   1 root tty    5, 0 Oct 10 9:05 tty", "tty", Neither, 0, R2, utc(2026, 10, 10, 9, 5)},
        {"-rw-r--r--   1 root     other        531 Jan 29 03:26 two  blanks ", "two  blanks ", File, 531, R2,
         utc(2026, 1, 29, 3, 26)},
        {"-rw-r--r--   1 owner group 12 jAN 5 2010   lead", "  lead", File, 12, R3, utc(2010, 1, 5)},
        {"- [RWCEAFMS] user  1024 Jan 01 2001    net", "net", File, 1024, R3, utc(2001, 1, 1)},
        {"-rw-r--r--   1 owner group abc Jan 5 2010 x", "x", File, -1, R3, utc(2010, 1, 5)},
        // Multinet / VMS
        {"CORE.DIR;1  1  8-SEP-1996 16:09 [SYSTEM] (RWE,RWE,RE,RE)", "CORE", Dir, kNoSize, R2, utc(1996, 9, 8, 16, 9)},
        {"00README.TXT;1 2 30-DEC-1996 17:44 [SYSTEM] (RWED,RWED,RE,RE)", "00README.TXT", File, kNoSize, R2,
         utc(1996, 12, 30, 17, 44)},
        {"CII-MANUAL.TEX;1  213/216  29-JAN-1996 03:33:12  [ANONYMOU,ANONYMOUS]   (RWED,RWED,,)", "CII-MANUAL.TEX",
         File, kNoSize, R2, utc(1996, 1, 29, 3, 33)},
        {"FILE.TXT;1 2 1-JAN-2001 00:00", "FILE.TXT", File, kNoSize, R2, utc(2001, 1, 1)},
        {"X.DIR;1 2 1-JAN-2001 00:00 x", "X", Dir, kNoSize, R2, utc(2001, 1, 1)},
        {".DIR;1 2 1-JAN-2001 00:00 x", ".DIR", File, kNoSize, R2, utc(2001, 1, 1)},
        {"x.dir;1 2 1-jan-2001 00:00 x", "x.dir", File, kNoSize, R2, utc(2001, 1, 1)},
        // MS-DOS
        {"04-27-00  09:09PM       <DIR>          licensed", "licensed", Dir, kNoSize, R2, utc(2000, 4, 27, 21, 9)},
        {"04-14-00  03:47PM                  589 readme.htm", "readme.htm", File, 589, R2, utc(2000, 4, 14, 15, 47)},
        {"12-31-99  12:05AM  <DIR>  old", "old", Dir, kNoSize, R2, utc(1999, 12, 31, 0, 5)},
        {"01-01-49  01:00PM  5 a", "a", File, 5, R2, utc(2049, 1, 1, 13, 0)},
        {"06-15-2021  12:30PM  6442450944 disk image.vhd", "disk image.vhd", File, 6442450944LL, R2,
         utc(2021, 6, 15, 12, 30)},
        {"06-15-21  12:30PM  n/a odd", "odd", File, -1, R2, utc(2021, 6, 15, 12, 30)},
    };
    // VMS-style names lose ;1, and .DIR makes a directory named without it only in upper case
    // after a non-empty stem; their sizes stay unknown. MS-DOS two-digit years put 00, 21 and 49
    // in the 2000s and 99 in the 1900s. 12:05AM is 00:05, 09:09PM is 21:09, and <DIR> leaves the
    // size unknown.
    for (const Accepted& c : cases)
        expectParsed(c, kCaptureNow);
}

// Lines as vsftpd (numeric ids) and pyftpdlib send them for one folder.
TEST(ListParse, ReadsRealServerListings)
{
    const auto R2 = TimePrecision::RemoteMinute;
    const auto R3 = TimePrecision::RemoteDay;
    // The vsftpd lines show numeric ids and the pyftpdlib lines show names, yet both give the same
    // fields. Dec 01 10:00 lands in the capture year, being eleven days before kCaptureNow, and
    // the lines with a year get day precision.
    const Accepted cases[] = {
        {"-rw-r--r--    1 0        0               0 Dec 12 13:58   lead", "  lead", File, 0, R2,
         utc(2026, 12, 12, 13, 58)},
        {"-rw-r--r--    1 0        0        5000000000 Dec 12 13:58 big.bin", "big.bin", File, 5000000000LL, R2,
         utc(2026, 12, 12, 13, 58)},
        {"drwxr-xr-x    2 0        0            4096 Dec 12 13:58 dir with space", "dir with space", Dir, 4096, R2,
         utc(2026, 12, 12, 13, 58)},
        {"lrwxrwxrwx    1 0        0               5 Dec 12 13:58 link -> a.txt", "link", Both, 5, R2,
         utc(2026, 12, 12, 13, 58)},
        {"-rw-r--r--    1 0        0               0 May 05  2019 old", "old", File, 0, R3, utc(2019, 5, 5)},
        {"-rw-r--r--    1 0        0               0 Dec 01 10:00 recent", "recent", File, 0, R2,
         utc(2026, 12, 1, 10, 0)},
        {"-rw-r--r--   1 root     root            0 Dec 12 13:58   lead", "  lead", File, 0, R2,
         utc(2026, 12, 12, 13, 58)},
        {"-rw-r--r--   1 root     root     5000000000 Dec 12 13:58 big.bin", "big.bin", File, 5000000000LL, R2,
         utc(2026, 12, 12, 13, 58)},
        {"lrwxrwxrwx   1 root     root            5 Dec 12 13:58 link -> a.txt", "link", Both, 5, R2,
         utc(2026, 12, 12, 13, 58)},
        {"-rw-r--r--   1 root     root            0 May 05  2019 old", "old", File, 0, R3, utc(2019, 5, 5)},
    };
    for (const Accepted& c : cases)
        expectParsed(c, kCaptureNow);
}

// Reusing one record across the three lines also shows that an earlier owner or group never
// carries into a line that has none.
TEST(ListParse, KeepsOwnerGroupAndModeTexts)
{
    ListingTimeBase base(kCaptureNow);
    CFTPFileStatus status;
    struct Case {
        const char* line;
        const char* owner;
        const char* group;
    } cases[] = {
        {"-rw-r--r--   1 root     wheel           7 Dec 12 13:58 a", "root", "wheel"},
        {"-rw-r--r--    1 1000     1001            7 Dec 12 13:58 a", "1000", "1001"},
        {"drwxrwxr-x               folder        2 May 10  1996 a", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(ParseListingLine(QString::fromUtf8(c.line), status, base));
        EXPECT_EQ(status.owner, QString::fromUtf8(c.owner));
        EXPECT_EQ(status.group, QString::fromUtf8(c.group));
        // Directories list size 2 and files 7 here, so the size column is found whether or not
        // owner and group are present.
        EXPECT_EQ(status.size, c.line[0] == 'd' ? 2 : 7);
    }
    // The mode text and the link count are kept as written, as text, and not decoded.
    ASSERT_TRUE(ParseListingLine(u"-rwxr-x---   3 u g 7 Dec 12 13:58 a", status, base));
    EXPECT_EQ(status.attributes, QStringLiteral("-rwxr-x---"));
    EXPECT_EQ(status.linkCount, QStringLiteral("3"));
}

// A line that names no entry is passed over; one the parser cannot read is told apart, so
// that it can be reported instead of vanishing.
TEST(ListParse, RejectsWhatIsNoEntryAndTellsWhatItCannotRead)
{
    constexpr auto none = ListingLine::NoEntry, unreadable = ListingLine::Unreadable;
    // NoEntry covers blank lines, total with a number in any case, and the . and .. entries.
    // Unreadable covers cut-off lines and names that are empty or hold a slash or line break. It
    // also covers Unix years short of four digits, unknown months, non-numeric fields, MS-DOS
    // times without AM/PM or months outside 1 to 12, and total with no number.
    const std::pair<const char*, ListingLine> lines[] = {
        {"", none},
        {"   ", none},
        {"total 12", none},
        {"TOTAL 0", none},
        {"drwxr-xr-x 2 a b 4096 Jan 1 12:00 .", none},
        {"drwxr-xr-x 2 a b 4096 Jan 1 12:00 ..", none},
        {"lrwxrwxrwx 1 a b 4 Feb 2 10:00 .. -> x", none}, // a link named ".." is still the parent
        {"+/,\t.", none},
        {"d", unreadable},
        {"total", unreadable},
        {"total twelve", unreadable},
        {"-rw-r--r-- 1 a b 10 Jan 1 1999", unreadable}, // nothing after the year
        {"-rw-r--r-- 1 a b 10 Jan 1 99 x", unreadable}, // year shorter than four characters
        {"-rw-r--r-- 1 a b 10 Jan 1 1999 ", unreadable}, // empty name
        {"-rw-r--r-- 1 a b 10 Jan 1 12:00 ../../etc/passwd", unreadable},
        {"+r,\t/etc/passwd", unreadable},
        // Lines run together: a name holding a line break could never go into a command.
        {"-rw-r--r-- 1 a b 10 Jan 1 2020 one\n-rw-r--r-- 1 a b 10 Jan 1 2020 two\n", unreadable},
        {"+r,\tx\ry", unreadable},
        {"04-27-00  09:09PM  5 a/b", unreadable},
        {"-rw-r--r-- 1 a b 10 Foo 1 12:00 x", unreadable}, // no month at all
        {"-rw-r--r-- 1 a b 10 Jan xx 12:00 x", unreadable}, // day not a number
        {"-rw-r--r-- 1 a b 10 Jan 1 1a:00 x", unreadable}, // hours not a number
        {"-rw-r--r-- 1 a b 10 2024-01-15 12:00 x", unreadable}, // a date form of its own
        {"+i1,m2,/", unreadable}, // EPLF without TAB
        {"+/,\t", unreadable}, // EPLF with an empty name
        {"FILE.TXT;1 2 1-XYZ-2001 00:00", unreadable}, // no month
        {"FILE.TXT;1 2 1-JAN-2001", unreadable}, // ends before the time
        {"FILE.TXT;1", unreadable},
        {";1 2 1-JAN-2001 00:00 x", unreadable}, // empty name
        {"04-27-00  21:09       <DIR>          x", unreadable}, // no AM/PM
        {"13-01-00  09:09PM  5 x", unreadable}, // month out of range
        {"00-01-00  09:09PM  5 x", unreadable},
        {"04-27-00  09:09PM  5", unreadable}, // no name
        {"04-27-00  09:09PM       <DIR>", unreadable},
        {"4-", unreadable},
        {"hello world", unreadable},
    };
    ListingTimeBase base(kCaptureNow);
    for (const auto& [line, kind] : lines) {
        SCOPED_TRACE(line);
        CFTPFileStatus status;
        EXPECT_EQ(ReadListingLine(QString::fromUtf8(line), status, base), kind);
        // ParseListingLine rejects both kinds alike and leaves the name empty, so only
        // ReadListingLine can tell a line to skip from a line to report.
        EXPECT_FALSE(ParseListingLine(QString::fromUtf8(line), status, base));
        EXPECT_TRUE(status.name.isEmpty());
    }
    CFTPFileStatus status;
    // A NUL inside an EPLF name is unreadable too; the line is built with QChar because fromUtf8
    // on a char literal would stop at the NUL.
    EXPECT_EQ(ReadListingLine(QStringLiteral("+r,\tx") + QChar(u'\0') + QStringLiteral("y"), status, base), unreadable);
}

TEST(ListParse, GuessesTheYearOfATimeWithoutOne)
{
    // Now is two days into the new year. Jan 20 would be 18 days ahead this year, so it goes back
    // to last year, 347 days before now. Jan 10 would be 357 days back last year, past the limit,
    // so it stays this year, 8 days ahead. Dec 31 goes back to a day before now rather than almost
    // a year ahead.
    struct Case {
        qint64 now;
        const char* date;
        qint64 expected;
    } cases[] = {
        // Around New Year: a late-December entry seen in early January is last year's.
        {utc(2027, 1, 2), "Dec 31 23:00", utc(2026, 12, 31, 23, 0)},
        {utc(2027, 1, 2), "Jan 01 10:00", utc(2027, 1, 1, 10, 0)},
        {utc(2027, 1, 2), "Jan 03 10:00", utc(2027, 1, 3, 10, 0)},
        // Less than 350 days before now stays last year; more moves to this year.
        {utc(2027, 1, 2), "Jan 20 10:00", utc(2026, 1, 20, 10, 0)},
        {utc(2027, 1, 2), "Jan 10 10:00", utc(2027, 1, 10, 10, 0)},
        {utc(2026, 12, 31, 23, 59), "Dec 31 23:59", utc(2026, 12, 31, 23, 59)},
        {utc(2024, 3, 1), "Feb 29 12:00", utc(2024, 2, 29, 12, 0)},
    };
    // Feb 29 exists only in the leap year that this case's now falls in, so that case checks the
    // guess lands there.
    for (const Case& c : cases) {
        ListingTimeBase base(c.now);
        CFTPFileStatus status;
        // Each date goes into a Unix line with no year, the form whose year has to be guessed.
        const QString line = QStringLiteral("-rw-r--r-- 1 u g 1 %1 f").arg(QString::fromUtf8(c.date));
        ASSERT_TRUE(ParseListingLine(line, status, base)) << c.date;
        EXPECT_EQ(status.modificationTime, c.expected) << c.date;
    }
}

// A listing read without a given time guesses the year from the programs' clock.
TEST(ListParse, TheYearOfAnEntryWithATimeFollowsTheClock)
{
    // The manual clock moves 800 days ahead, more than two years, so a year guessed from it
    // differs from one guessed from the real time.
    testsupport::ManualClock clock;
    clock.advance(std::chrono::hours(24 * 800));
    const auto parsed = [](ListingTimeBase base) {
        CFTPFileStatus status;
        EXPECT_TRUE(ParseListingLine(u"-rw-r--r-- 1 u g 1 Jan 10 10:00 f", status, base));
        return status.modificationTime;
    };
    // Equality with the manual clock's wall time and inequality with
    // QDateTime::currentSecsSinceEpoch together show which clock a default-built base takes.
    EXPECT_EQ(parsed(ListingTimeBase()), parsed(ListingTimeBase(clock.wallNow().toSecsSinceEpoch())));
    EXPECT_NE(parsed(ListingTimeBase()), parsed(ListingTimeBase(QDateTime::currentSecsSinceEpoch())));
}

TEST(ListParse, ResetsTheRecordBeforeEachLine)
{
    ListingTimeBase base(kCaptureNow);
    CFTPFileStatus status;
    // The EPLF line fills identifier, size and name, so the rejected line that follows has to
    // clear all three.
    ASSERT_TRUE(ParseListingLine(u"+i7,s9,r,\tx", status, base));
    EXPECT_FALSE(ParseListingLine(u"total 9", status, base));
    EXPECT_TRUE(status.name.isEmpty());
    EXPECT_FALSE(status.identifierKnown);
    EXPECT_FALSE(status.sizeKnown);
    // Size returns to -1 with sizeKnown false, the same empty state that a line without a size
    // leaves.
    EXPECT_EQ(status.size, -1);
}

// Whatever vsftpd and pyftpdlib list for a folder of awkward entries parses back to those
// entries.
TEST(ListParse, ReadsLiveListingsFromBothServers)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir dir(root.path());
    ASSERT_TRUE(dir.mkdir("dir with space"));
    // Three small files, one with two leading blanks in its name and one dated years back, so that
    // servers print a year for it instead of a time.
    for (const char* name : {"a.txt", "  lead", "old"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("abc");
        file.flush();
        if (QByteArray(name) == "old")
            file.setFileTime(QDateTime(QDate(2019, 5, 5), QTime(12, 0), Qt::UTC), QFileDevice::FileModificationTime);
    }
    QFile big(dir.filePath("big.bin"));
    // A 5,000,000,000-byte file checks that sizes above 32 bits survive both the server and the
    // parser.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(5000000000LL));
    big.close();
    // The link points at a.txt by relative path and is expected to parse as both file and
    // directory.
    ASSERT_TRUE(QFile::link("a.txt", dir.filePath("link")));

    using testsupport::FtpTestServer;
    for (const auto kind : {FtpTestServer::Kind::Vsftpd, FtpTestServer::Kind::Pyftpdlib}) {
        SCOPED_TRACE(kind == FtpTestServer::Kind::Vsftpd ? "vsftpd" : "pyftpdlib");
        FtpTestServer::Options options;
        options.rootFolder = root.path();
        // vsftpd falls back to anonymous login when a user logon is not available, while pyftpdlib
        // always logs on with the test user.
        options.anonymous = kind == FtpTestServer::Kind::Vsftpd && !FtpTestServer::vsftpdUserLogonAvailable();
        FtpTestServer server(kind, options);
        ASSERT_TRUE(server.start());
        QProcess curl;
        // curl given an FTP folder URL prints the server's listing, and those lines are parsed
        // below.
        QStringList args{"-s", "--max-time", "20", server.url("/")};
        if (!options.anonymous)
            args << "--user" << server.user() + ':' + server.password();
        curl.start("curl", args);
        ASSERT_TRUE(curl.waitForFinished(30000));
        // Splitting on \n leaves the \r of CRLF line ends, which the loop removes before parsing.
        const QStringList lines = QString::fromUtf8(curl.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());

        // A default base reads the clock at run time, so files written by this run parse with
        // minute precision while old keeps its year and day precision.
        ListingTimeBase base;
        QStringList names;
        for (QString line : lines) {
            if (line.endsWith('\r'))
                line.chop(1);
            CFTPFileStatus status;
            // Rejected lines are skipped here; the sorted name list below reveals whether any
            // entry was lost.
            if (!ParseListingLine(line, status, base))
                continue;
            names << status.name;
            if (status.name == "big.bin") {
                EXPECT_EQ(status.size, 5000000000LL);
            } else if (status.name == "link") {
                EXPECT_TRUE(status.mayChangeDirectory && status.mayRetrieve);
            } else if (status.name == "dir with space") {
                EXPECT_TRUE(status.mayChangeDirectory && !status.mayRetrieve);
            }
            if (status.name == "old") {
                EXPECT_EQ(status.timePrecision, TimePrecision::RemoteDay);
                EXPECT_EQ(status.modificationTime, utc(2019, 5, 5));
            }
        }
        // Sorting removes the server's order from the comparison, . and .. must not appear, and on
        // a mismatch the raw lines are printed.
        names.sort();
        EXPECT_EQ(names, QStringList({"  lead", "a.txt", "big.bin", "dir with space", "link", "old"}))
            << lines.join('\n').toStdString();
    }
}

// A long random run under the sanitizers: mutated real lines and random text never crash the
// parser, and whatever it accepts has a usable name.
TEST(ListParse, SurvivesRandomAndMutatedLines)
{
    const std::u16string seeds[] = {
        u"-rw-r--r--    1 0        0        5000000000 Dec 12 13:58 big.bin",
        u"lrwxrwxrwx 1 a b 4 Feb 2 10:00 bin -> usr/bin",
        u"+i8388621.29609,m824255902,/,\tdev",
        u"CORE.DIR;1  1  8-SEP-1996 16:09 [SYSTEM] (RWE,RWE,RE,RE)",
        u"04-27-00  09:09PM       <DIR>          licensed",
        u"04-14-00  03:47PM                  589 readme.htm",
    };
    // Punctuation seen in listing lines, digits, letters of months, AM/PM and modes, non-ASCII
    // text and a NUL. The size minus one below skips the literal's terminator, so only the
    // explicit NUL is ever drawn.
    const char16_t alphabet[] = u" -+;:,<>./\t0123456789AaPpMmDdJjNnlrwx\u00e9\u4e2d\u0000";
    // A fixed seed makes each run draw the same 300000 lines, so any failure repeats.
    std::mt19937 random(20261212);
    ListingTimeBase base(kCaptureNow);
    CFTPFileStatus status;
    for (int round = 0; round < 300000; ++round) {
        std::u16string line;
        if (round % 3 == 0) {
            // One round in three is pure random text of 0 to 79 characters.
            line.resize(random() % 80);
            for (char16_t& c : line)
                c = alphabet[random() % (sizeof alphabet / sizeof alphabet[0] - 1)];
        } else {
            line = seeds[random() % std::size(seeds)];
            // Other rounds apply 1 to 4 edits to a real line: erase up to 6 characters, insert,
            // replace, or cut at a random point. The edits stop once the line is empty, since
            // random() % line.size() would divide by zero.
            for (int edits = 1 + random() % 4; edits > 0 && !line.empty(); --edits) {
                const size_t at = random() % line.size();
                switch (random() % 4) {
                case 0: line.erase(at, 1 + random() % 6); break;
                case 1: line.insert(at, 1, alphabet[random() % (sizeof alphabet / sizeof alphabet[0] - 1)]); break;
                case 2: line[at] = alphabet[random() % (sizeof alphabet / sizeof alphabet[0] - 1)]; break;
                default: line.resize(at); break;
                }
            }
        }
        // One record is reused across all rounds; any accepted line must leave a non-empty name
        // without a slash and other than .., the same rules the rejection test checks line by
        // line.
        if (ParseListingLine(QStringView(line), status, base)) {
            ASSERT_FALSE(status.name.isEmpty());
            ASSERT_NE(status.name, QStringLiteral(".."));
            ASSERT_FALSE(status.name.contains(u'/'));
        }
    }
}

namespace {

// Counts live objects through a shared int: construction and copying add one and destruction takes
// one away, so alive tells how many Probe objects exist.
struct Probe {
    explicit Probe(int* aliveCount)
        : alive(aliveCount) { ++*alive; }
    Probe(const Probe& other)
        : alive(other.alive), value(other.value) { ++*alive; }
    ~Probe() { --*alive; }
    int* alive;
    int value = 0;
};

} // namespace

TEST(ListParse, RecordPointersShareUntilTheLastOneGoes)
{
    int alive = 0;
    {
        nsSP::RCIPtr<Probe> first(new Probe(&alive));
        // Four holders share one Probe, and the first copy is then moved to the back; the object
        // itself is never copied, so alive stays 1 and a write through first is seen through the
        // last holder.
        std::vector<nsSP::RCIPtr<Probe>> copies(3, first);
        copies.push_back(std::move(copies.front()));
        first->value = 7;
        EXPECT_EQ(copies.back()->value, 7);
        EXPECT_EQ(alive, 1);
        // Dropping every holder destroys the single Probe, bringing alive back to 0.
        first = nsSP::RCIPtr<Probe>();
        copies.clear();
        EXPECT_EQ(alive, 0);

        // An unshareable holder hands out a copy of its object.
        nsSP::RCIPtr<Probe> own(new Probe(&alive));
        // After MarkUnshareable, copying the holder copies the Probe itself, so the write through
        // other leaves own at 0 and two Probes are alive.
        own.MarkUnshareable();
        nsSP::RCIPtr<Probe> other(own);
        other->value = 3;
        EXPECT_EQ(own->value, 0);
        EXPECT_EQ(alive, 2);
    }
    // Leaving the scope destroys both remaining Probes.
    EXPECT_EQ(alive, 0);
}
