#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace nsFTP {

// Where the bytes of a data connection come from or go to.
class ITransferNotification {
public:
    virtual ~ITransferNotification() = default;

    // False when the bytes could not all be kept (disk full, ...): the transfer fails.
    [[nodiscard]] virtual bool TakeReceivedBytes(const char* buffer, qint64 count) = 0;
    // Fills at most `size` bytes and sets `count`, 0 at the end. False on a read error.
    [[nodiscard]] virtual bool FillSendBuffer(char* buffer, qint64 size, qint64& count) = 0;
    // Called once after the last byte: false when what was taken could not be kept after all.
    [[nodiscard]] virtual bool Finish() { return true; }
};

// Collects a listing and hands it out line by line as the bytes came, so that each line is
// read on its own (a listing may mix names in UTF-8 with names in a code page); a line ends at
// the end-of-line text or at a bare line feed. A last line without either is not handed out
// but stays in Rest().
class COutputStream : public ITransferNotification {
public:
    explicit COutputStream(const QString& endOfLine)
        : m_endOfLine(endOfLine.toLatin1()) {}

    [[nodiscard]] bool TakeReceivedBytes(const char* buffer, qint64 count) override;
    [[nodiscard]] bool FillSendBuffer(char* buffer, qint64 size, qint64& count) override;

    bool GetNextLine(QByteArray& line);
    void ResetPosition() { m_position = 0; }
    // What follows the last line handed out.
    QByteArray Rest() const { return m_bytes.mid(m_position); }

private:
    QByteArray m_endOfLine;
    QByteArray m_bytes;
    qsizetype m_position = 0;
};

// A local file, opened by the caller with fopen modes ("rb", "wb", "ab").
class CFile : public ITransferNotification {
public:
    CFile() = default;
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // False with errno set when the file cannot be opened.
    [[nodiscard]] bool Open(const QString& path, const char* mode);
    // Flushes and closes; false when buffered bytes could not be written.
    [[nodiscard]] bool Close();
    bool IsOpen() const { return m_file != nullptr; }

    [[nodiscard]] bool SeekToEnd();
    [[nodiscard]] bool Seek(qint64 offset);
    // -1 on failure.
    [[nodiscard]] qint64 Position() const;
    [[nodiscard]] qint64 Length() const;

    [[nodiscard]] bool TakeReceivedBytes(const char* buffer, qint64 count) override;
    [[nodiscard]] bool FillSendBuffer(char* buffer, qint64 size, qint64& count) override;
    [[nodiscard]] bool Finish() override;

private:
    std::FILE* m_file = nullptr;
};

// The local side of a download. A download that continues a file or makes a new one writes
// the file itself; one that replaces a file writes a temporary file beside it, which takes the
// file's place only once the download is done, so a failed download keeps the copy the user had.
class DownloadTarget {
public:
    DownloadTarget(const QString& localPath, bool resume);
    ~DownloadTarget();
    DownloadTarget(const DownloadTarget&) = delete;
    DownloadTarget& operator=(const DownloadTarget&) = delete;

    // Opens the file to write at its end ("ab" to resume, else "wb"); false with errno set.
    [[nodiscard]] bool Open(CFile& file);
    const QString& WritePath() const { return m_writePath; }
    // Called once the file is closed. Done puts the download in place; otherwise the temporary
    // file goes, and so does a file made here that received nothing. False, with errno set,
    // when the download could not be put in place.
    [[nodiscard]] bool Finish(bool done);

private:
    void DiscardTemporary();

    QString m_localPath;
    bool m_resume = false;
    bool m_existed = false;
    QString m_writePath;
    QString m_replacedPath; // not empty while a temporary file stands in for it
};

} // namespace nsFTP
