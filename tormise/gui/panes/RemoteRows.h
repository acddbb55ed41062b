#pragma once

#include "skin/NListCtrlEx.h"
#include "tormise/ftp/RemoteSessionWorker.h"

#include <vector>

namespace tormise {

// A remote folder made ready for the remote list where the listing came in (on the runner),
// so the window only takes it: the entries, the list's rows and each row's entry. The rows are
// "Parent Folder" (its text left to the list: the language is the window's), the folders, then
// the files, each in the entries' order.
struct RemoteRows {
    RemoteSnapshot snapshot;
    std::vector<CListRowsModel::Row> rows;
    std::vector<int> rowEntries; // -1 for "Parent Folder"
};

namespace remoterow {
// Item data.
constexpr int kFolderItem = 0;
constexpr int kFileItem = 1;
// Images: the list's image list in this order.
constexpr int kParentImage = 0;
constexpr int kFolderImage = 1;
constexpr int kFileImage = 2;
constexpr int kCachedOffset = 2; // folder and file images with the cached overlay follow
} // namespace remoterow

// Any thread.
RemoteRows MakeRemoteRows(RemoteSnapshot snapshot);
// Negative, 0 or positive as a comes before, with or after b by name (0), size (1; one not
// known counts as the largest) or time (2).
int CompareRemoteEntries(const RemoteEntry& a, const RemoteEntry& b, int column);
// Orders the entries as CompareRemoteEntries says: larger, later or greater first when the
// direction flag is set; equal ones keep their order.
void SortRemoteEntries(std::vector<RemoteEntry>& entries, int column, bool direction);
// The same rows, their entries ordered as SortRemoteEntries does, without making them again.
RemoteRows SortRemoteRows(RemoteRows rows, int column, bool direction);

} // namespace tormise
