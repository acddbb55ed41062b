#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace update {

// The parts of an archive path, or nothing when the path could leave the folder it is
// placed under: empty, absolute, a drive prefix, a ".." part or a NUL. "\" separates parts
// as "/" does; "." and empty parts are dropped.
[[nodiscard]] std::optional<QStringList> splitEntryPath(const QString& path);

// The one folder an archive extracts under. Folders below it are walked one part at a
// time without following symbolic links, so nothing planted inside can lead out of it.
class ExtractionRoot {
public:
    ExtractionRoot() = default;
    ~ExtractionRoot();
    ExtractionRoot(const ExtractionRoot&) = delete;
    ExtractionRoot& operator=(const ExtractionRoot&) = delete;

    // The folder must exist and the path be absolute.
    [[nodiscard]] bool open(const QString& absoluteFolder);
    void close();

    // A destination as parts below the root: a relative path is taken from the root, an
    // absolute one must lie inside it.
    [[nodiscard]] std::optional<QStringList> partsBelowRoot(const QString& destination) const;

    // A descriptor of the folder the parts name, created as needed; -1 on failure.
    // It stays the root's and valid until the next call (entries come folder by folder).
    [[nodiscard]] int openFolder(const QStringList& parts);

    qint64 freeBytes() const;

private:
    QString m_path;
    int m_fd = -1;
    QStringList m_lastParts;
    int m_lastFolder = -1;
};

// A file being extracted. A name that is free is created as it is (refusing anything planted
// there meanwhile, a link included); one that exists is written under a temporary name in
// its folder and renamed over it at the end, so a link planted there is replaced, never
// written through, and the old file stays whole until the new one is.
class PendingFile {
public:
    PendingFile(int folderFd, const QString& name);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    [[nodiscard]] bool create();
    int fd() const { return m_fd; }
    // Sets the times that are valid, then renames into place.
    [[nodiscard]] bool commit(const QDateTime& accessTime, const QDateTime& modificationTime);
    void discard();

private:
    const QByteArray& writtenName() const;

    int m_folderFd;
    QByteArray m_name;
    QByteArray m_tempName; // empty when the file is created under its own name
    int m_fd = -1;
};

// Access and modification times of an open file; invalid times are left as they are.
void setFileTimes(int fd, const QDateTime& accessTime, const QDateTime& modificationTime);

} // namespace update
