/*
 * Builds the remote list's rows from a listing snapshot and reorders them by a column without
 * formatting them again. MakeRemoteRows formats each entry's size and local time once, emits a
 * parent row, then folders, then files, and records in rowEntries which snapshot entry each row
 * shows. SortRemoteRows sorts an index order of the entries, maps each entry back to its old row
 * through rowEntries, and moves rows and entries into the new order so rowEntries again indexes
 * the sorted snapshot. Both sort paths go through comesBefore, so sorting entries alone and
 * sorting rows give the same order.
 */
#include "tormise/gui/panes/RemoteRows.h"

#include "tormise/ftp/FtpHelpers.h"
#include "tormise/ftp/LocalTimeText.h"

#include <algorithm>
#include <ctime>
#include <numeric>

namespace tormise {

namespace {

bool comesBefore(const RemoteEntry& a, const RemoteEntry& b, int column, bool direction)
{
    const int compared = CompareRemoteEntries(a, b, column);
    // The set flag flips the test to "greater first"; equal entries give false either way, so
    // stable_sort keeps them in their listed order.
    return direction ? compared > 0 : compared < 0;
}

} // namespace

int CompareRemoteEntries(const RemoteEntry& a, const RemoteEntry& b, int column)
{
    if (column == 1) {
        // An unknown (negative) size becomes UINT64_MAX and so sorts after every known size: sizes
        // -1 and 500 compare as UINT64_MAX against 500, giving 1.
        const quint64 left = a.size < 0 ? UINT64_MAX : quint64(a.size);
        const quint64 right = b.size < 0 ? UINT64_MAX : quint64(b.size);
        return left < right ? -1 : left > right ? 1
                                                : 0;
    }
    if (column == 2)
        return a.modified < b.modified ? -1 : a.modified > b.modified ? 1
                                                                      : 0;
    // Case-sensitive UTF-16 comparison, so "Zeta" comes before "alpha" because 'Z' (0x5A) is below
    // 'a' (0x61).
    return a.name.compare(b.name, Qt::CaseSensitive);
}

RemoteRows MakeRemoteRows(RemoteSnapshot snapshot)
{
    using namespace remoterow;
    RemoteRows made;
    const std::vector<RemoteEntry>& entries = snapshot.entries;
    // One more than the entries, for the parent row.
    made.rows.reserve(entries.size() + 1);
    made.rowEntries.reserve(entries.size() + 1);
    // The parent row has no cells and maps to entry -1.
    made.rows.push_back({{}, kFolderItem, kParentImage});
    made.rowEntries.push_back(-1);
    tzset(); // the zone as it is now, for every time of the listing
    QString size;
    QString slowTime;
    char16_t time[kLocalTimeTextLength];
    // Two passes over the same entries; each entry matches exactly one pass, so folders come first
    // and each group keeps snapshot order.
    for (const bool folders : {true, false}) {
        for (size_t index = 0; index < entries.size(); ++index) {
            const RemoteEntry& entry = entries[index];
            if (entry.folder != folders)
                continue;
            size.clear(); // not known: empty, never a negative count
            if (entry.size >= 0)
                FormatFileSize(size, std::uint64_t(entry.size));
            // 0: a time the listing did not give, shown blank.
            const qsizetype timeLength = entry.modified == 0 ? 0 : WriteLocalTimeText(entry.modified, time);
            // A negative length sends the time through LocalTimeText; slowTime lives outside the
            // loop so the view taken below stays valid while the row is made.
            if (timeLength < 0)
                slowTime = LocalTimeText(entry.modified);
            const QStringView timeText = timeLength < 0 ? QStringView(slowTime) : QStringView(time, timeLength);
            // For example, a cached file gets image 2 + 2 = 4 and a cached folder 1 + 2 = 3.
            const int image = (folders ? kFolderImage : kFileImage) + (entry.cached ? kCachedOffset : 0);
            made.rows.push_back({skin::RowCells::fromViews({entry.name, size, timeText}), folders ? kFolderItem : kFileItem, image});
            made.rowEntries.push_back(int(index));
        }
    }
    // Moved in only after the loop, because entries refers into snapshot.
    made.snapshot = std::move(snapshot);
    return made;
}

void SortRemoteEntries(std::vector<RemoteEntry>& entries, int column, bool direction)
{
    std::stable_sort(entries.begin(), entries.end(), [column, direction](const RemoteEntry& a, const RemoteEntry& b) {
        return comesBefore(a, b, column, direction);
    });
}

RemoteRows SortRemoteRows(RemoteRows rows, int column, bool direction)
{
    std::vector<RemoteEntry>& entries = rows.snapshot.entries;
    // order[position] will be the old index of the entry that ends up at that position.
    std::vector<int> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return comesBefore(entries[size_t(a)], entries[size_t(b)], column, direction);
    });
    // The inverse of rowEntries: old entry index to the row that shows it, -1 for an entry no row
    // shows.
    std::vector<int> rowOf(entries.size(), -1);
    for (size_t row = 0; row < rows.rowEntries.size(); ++row) {
        if (const int entry = rows.rowEntries[row]; entry >= 0)
            rowOf[size_t(entry)] = int(row);
    }

    RemoteRows sorted;
    sorted.rows.reserve(rows.rows.size());
    sorted.rowEntries.reserve(rows.rowEntries.size());
    // Rows without an entry (the parent row) stay at the top in their old order.
    for (size_t row = 0; row < rows.rowEntries.size(); ++row) {
        if (rows.rowEntries[row] < 0) {
            sorted.rows.push_back(std::move(rows.rows[row]));
            sorted.rowEntries.push_back(-1);
        }
    }
    // Folders first, then files, as the rows were made.
    for (const bool folders : {true, false}) {
        for (size_t position = 0; position < order.size(); ++position) {
            const int entry = order[position];
            // An entry that no row shows is dropped from the rows but still moves into the sorted
            // snapshot below.
            if (entries[size_t(entry)].folder != folders || rowOf[size_t(entry)] < 0)
                continue;
            sorted.rows.push_back(std::move(rows.rows[size_t(rowOf[size_t(entry)])]));
            // The entry's new index: with order {2, 0, 1}, the row of old entry 2 records 0,
            // matching the snapshot rebuilt in order below.
            sorted.rowEntries.push_back(int(position));
        }
    }
    sorted.snapshot.path = std::move(rows.snapshot.path);
    sorted.snapshot.entries.reserve(entries.size());
    // Moves each entry out of the old snapshot, which is left spent.
    for (const int entry : order)
        sorted.snapshot.entries.push_back(std::move(entries[size_t(entry)]));
    return sorted;
}

} // namespace tormise
