// The remote list's rows as the runner makes them: their order, texts, pictures and data, and
// sorting rows already made.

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
