#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// Small helpers shared across the FTP client.

// Program folder without its trailing separator.
QString GetAppFolder();
// A name that is not an absolute path is taken under the program folder. The value is cut
// to 259 characters; "" when missing or empty.
void ReadIniValue(const QString& key, QString& out, const QString& file, const QString& section);
[[nodiscard]] bool WriteIniValue(const QString& file, const QString& section, const QString& key,
                                 const QString& value);

// 1 when an element equals the text, compared without case.
int FindInStringArray(const QString& text, const QStringList& list);
// Creates the folder (one level) when it does not exist.
void EnsureFolder(const QString& path);
// "a??b?" -> a, "", b. Every piece before a '?' counts, empty ones too; the rest after the
// last '?' only when not empty.
void SplitFields(const QString& text, QStringList& out);
// "1023 BYTE", "1.00 KB", "1.00 MB", "5.00 GB".
void FormatFileSize(QString& out, std::uint64_t bytes);
// The leading number of the text, times the unit found after upper-casing (GB, MB, KB);
// 64-bit. "" gives 0.
std::uint64_t ParseFileSize(const QString& text);

// Moves the files to the desktop's trash. True when every one went.
[[nodiscard]] bool DeleteLocalFiles(const QStringList& paths);
enum class LocalFileOperation { Copy,
                                Move };
// What a person is asked during a copy or move. Either may be empty.
struct LocalFileOperationHost {
    // An item of that name is already in the destination: true replaces it.
    std::function<bool(const QString& target)> replace;
    // After each file (done of total): false stops the operation there.
    std::function<bool(qint64 done, qint64 total)> progress;
};
// Copies or moves files and folders (recursively) into an existing folder. An empty list is
// true at once; a destination that is not a folder is false without any operation. A folder
// is never copied or moved into itself or below itself (that copy would never end), links are
// copied as links, and an existing item is replaced only when the host says so (never the
// source itself, nor a folder holding it). False when anything was left undone.
[[nodiscard]] bool CopyOrMoveLocalFiles(const QString& destinationFolder, const QStringList& paths,
                                        LocalFileOperation operation, const LocalFileOperationHost* host = nullptr);
