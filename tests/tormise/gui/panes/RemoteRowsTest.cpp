// The remote list's rows as the runner makes them: their order, texts, pictures and data, the
// local time texts, and sorting rows already made.

#include "tests/support/ScopedTimeZone.h"
#include "tormise/gui/panes/RemoteDirListCtrl.h"
#include "tormise/gui/panes/RemoteRows.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

using tormise::RemoteEntry;
using tormise::RemoteRows;
using tormise::RemoteSnapshot;
namespace remoterow = tormise::remoterow;

namespace {

qint64 utc(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc()).toSecsSinceEpoch();
}

// Each row as "texts|data|image", and the row's entry.
QStringList rowsOf(const RemoteRows& made)
{
    QStringList out;
    for (size_t row = 0; row < made.rows.size(); ++row) {
        const CListRowsModel::Row& r = made.rows[row];
        out << r.cells.toList().join(u'/') + QStringLiteral("|%1|%2|%3").arg(r.data.toInt()).arg(r.image).arg(made.rowEntries[row]);
    }
    return out;
}

QString qtTimeText(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Sizes and times that tie, a size and a time not known, folders and files mixed.
const RemoteSnapshot kFolder{"/pub",
                             {
                                 {"b.txt", 1536, utc(2021, 7, 1, 10, 30), false, false},
                                 {"sub", -1, 0, true, true},
                                 {"a.bin", -1, utc(2021, 7, 1, 10, 30), false, true},
                                 {"old", 4096, utc(1999, 12, 31, 23, 59), true, false},
                                 {"c.txt", 1536, utc(2020, 2, 29, 0, 0), false, false},
                                 {"Z", 4096, utc(2021, 7, 1, 10, 30), true, false},
                             }};

} // namespace

TEST(RemoteRows, ParentFolderThenFoldersThenFilesWithTheirTextsPicturesAndEntries)
{
    const testsupport::ScopedTimeZone zone("Europe/Berlin");
    const RemoteRows made = tormise::MakeRemoteRows(kFolder);
    using namespace remoterow;
    const auto row = [](const QString& texts, int data, int image, int entry) {
        return texts + QStringLiteral("|%1|%2|%3").arg(data).arg(image).arg(entry);
    };
    EXPECT_EQ(rowsOf(made), (QStringList{
                                row("", kFolderItem, kParentImage, -1), // its text is the list's
                                row("sub//", kFolderItem, kFolderImage + kCachedOffset, 1),
                                row("old/4.00 KB/2000-01-01 00:59", kFolderItem, kFolderImage, 3),
                                row("Z/4.00 KB/2021-07-01 12:30", kFolderItem, kFolderImage, 5),
                                row("b.txt/1.50 KB/2021-07-01 12:30", kFileItem, kFileImage, 0),
                                row("a.bin//2021-07-01 12:30", kFileItem, kFileImage + kCachedOffset, 2),
                                row("c.txt/1.50 KB/2020-02-29 01:00", kFileItem, kFileImage, 4),
                            }));
    EXPECT_EQ(made.snapshot.path, "/pub");
    ASSERT_EQ(made.snapshot.entries.size(), kFolder.entries.size());
    EXPECT_EQ(made.snapshot.entries[3].name, "old");
}

// Rows put in a new order are the rows the sorted entries would have made, ties in their old
// order, for every column and both directions.
TEST(RemoteRows, SortedRowsAreTheRowsOfTheSortedEntries)
{
    for (const int column : {0, 1, 2}) {
        for (const bool direction : {false, true}) {
            SCOPED_TRACE(testing::Message() << "column " << column << " direction " << direction);
            RemoteSnapshot sorted = kFolder;
            tormise::SortRemoteEntries(sorted.entries, column, direction);
            const RemoteRows expected = tormise::MakeRemoteRows(sorted);
            const RemoteRows resorted = tormise::SortRemoteRows(tormise::MakeRemoteRows(kFolder), column, direction);
            EXPECT_EQ(rowsOf(resorted), rowsOf(expected));
            ASSERT_EQ(resorted.snapshot.entries.size(), sorted.entries.size());
            for (size_t entry = 0; entry < sorted.entries.size(); ++entry)
                EXPECT_EQ(resorted.snapshot.entries[entry].name, sorted.entries[entry].name);
            EXPECT_EQ(resorted.snapshot.path, "/pub");
        }
    }
}

// The times are written without QDateTime where the C library converts them, and must read
// exactly as QDateTime writes them: across the zones' changes (whole hours, half hours, a
// zone whose summer time is half an hour), before 1970 and after 2038.
TEST(RemoteRows, TimeTextsAreLocalTimeAsQtWritesItInEveryZone)
{
    for (const char* name : {"Europe/Berlin", "America/St_Johns", "Australia/Lord_Howe", "Asia/Kolkata",
                             "America/Sao_Paulo", "UTC"}) {
        SCOPED_TRACE(name);
        const testsupport::ScopedTimeZone zone(name);
        std::vector<qint64> times{1, -86400 * 400, -1, 0x7FFFFFFF, 0x80000000LL, utc(2100, 6, 1, 12, 0)};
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
            ASSERT_EQ(tormise::RemoteTimeText(seconds), qtTimeText(seconds)) << seconds;
        EXPECT_EQ(tormise::RemoteTimeText(0), "");
    }
}
