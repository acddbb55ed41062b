#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace platform {

// Writes the bytes to a temporary file beside the target (see isWriteTemporary) and renames
// it over the target, so a kill at any instant leaves the old file or the new one, never a
// part. Returns false (target untouched, temporary gone) on failure. Permissions, when given,
// are set on the temporary file before it takes the target's place (a file holding passwords
// is never readable by others, not even for a moment); otherwise a replaced file keeps its
// own. errorText, when given, receives the system's words for a failure.
[[nodiscard]] bool writeFileAtomically(const QString& path, const QByteArray& bytes,
                                       QFileDevice::Permissions permissions = {}, QString* errorText = nullptr);
// The same for a file that must not exist yet: false, and nothing changed, when it does.
[[nodiscard]] bool writeNewFileAtomically(const QString& path, const QByteArray& bytes);
// Whether a file name is that of a temporary file of the two above. Only a kill leaves one
// behind; whoever owns the folder may remove it when no write can be under way.
bool isWriteTemporary(const QString& fileName);

// Reads a folder's entries in the order the system lists them, "." and ".." left out, and
// calls visit with the folder's descriptor (for fstatat), each entry's name as the system
// gives it and its type as the folder tells it (DT_DIR, DT_LNK, DT_UNKNOWN, ...). False when
// the folder cannot be opened or a read of it fails, which is not the same as an empty folder.
[[nodiscard]] bool visitFolder(const QString& folder,
                               const std::function<void(int folderFd, const char* name, unsigned char type)>& visit);

// One entry of a folder: its name, and whether it is a folder (a link to one counts).
struct FolderEntry {
    QString name;
    bool isFolder = false;
};
// The folder's entries but "." and "..", in the order the system lists them, read in one pass
// (only a link or an entry of unknown type is looked at closer); nothing when the folder
// cannot be read, which is not the same as an empty folder.
std::optional<std::vector<FolderEntry>> listFolder(const QString& folder);
// Removes the folder's temporary files of the two above (not those of its sub-folders) and
// returns what else it holds, as listFolder does: one pass over the folder.
std::optional<std::vector<FolderEntry>> removeWriteTemporaries(const QString& folder);

// Writes all the bytes to an open file descriptor, going on after an interrupted write.
[[nodiscard]] bool writeToDescriptor(int fd, QByteArrayView bytes);

// Reads a whole file. Returns false when it cannot be opened.
[[nodiscard]] bool readWholeFile(const QString& path, QByteArray* bytes);

// How reading a regular file whole went.
enum class RegularFileRead { NotAFile, // no regular file there (a link to one counts), or not readable
                             Broken, // opened, but reading failed part way: bytes are untouched
                             Whole };
// Reads a regular file whole in as few system calls as that takes; never opens a pipe or a
// device for longer than it takes to see what it is.
[[nodiscard]] RegularFileRead readRegularFile(const QString& path, QByteArray* bytes);

// UTF-16LE with a byte-order mark, as the tag and log files are stored.
QByteArray encodeUtf16LeWithBom(const QString& text);
// The same without the mark (text appended to such a file).
QByteArray encodeUtf16Le(const QString& text);

// Decodes a text file by its mark: UTF-16LE or UTF-16BE with a mark, UTF-8 with or without
// one; bytes that are not valid UTF-8 are read as Windows-1252.
QString decodeTextFile(const QByteArray& bytes);

// Reads a UTF-16LE file (mark optional). Returns false when the file cannot be opened.
[[nodiscard]] bool readUtf16File(const QString& path, QString* text);

// Writes text as UTF-16LE with a mark, atomically.
[[nodiscard]] bool writeUtf16File(const QString& path, const QString& text);

} // namespace platform
