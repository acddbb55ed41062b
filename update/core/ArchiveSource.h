#pragma once

#include <QString>
#include <QtGlobal>

#include <minizip/ioapi.h>

#include <vector>

namespace update {

// Where an archive is read from, or where an entry is extracted to.
enum class ZipKind : int { Handle = 1,
                           FileName = 2,
                           Memory = 3 };

struct ZipTarget {
    ZipKind kind = ZipKind::FileName;
    int handle = -1; // Handle: an open descriptor; the caller keeps it
    QString fileName; // FileName
    void* memory = nullptr; // Memory: the block (read-only when a source)
    qint64 length = 0; // Memory: size of the block
    qint64* produced = nullptr; // Memory extraction: bytes placed by the last call

    static ZipTarget fromHandle(int fd);
    static ZipTarget fromFileName(const QString& name);
    static ZipTarget fromMemory(const void* block, qint64 size, qint64* produced = nullptr);
};

// The byte source the zip reader reads through instead of C files. A handle source reads
// with pread from its own position, so the caller's descriptor offset is never moved.
class ArchiveSource {
public:
    ArchiveSource() = default;
    ~ArchiveSource();
    ArchiveSource(const ArchiveSource&) = delete;
    ArchiveSource& operator=(const ArchiveSource&) = delete;

    // One of the result codes (0 on success).
    [[nodiscard]] int Open(const ZipTarget& source);
    void Close();
    bool HasError() const { return m_error; }
    quint64 Tell() const;
    [[nodiscard]] int Seek(quint64 offset, int origin);
    quint64 Read(void* buffer, quint64 size);

    bool isSeekable() const { return m_seekable; }

    // Hooks for unzOpen2_64; the path argument given to it must be this source.
    static void fillFileFuncs(zlib_filefunc64_def* funcs);

private:
    bool m_ownsHandle = false;
    bool m_seekable = false;
    bool m_error = false;
    int m_fd = -1;
    quint64 m_initialOffset = 0;
    quint64 m_fileSize = 0;
    const unsigned char* m_memory = nullptr;
    quint64 m_size = 0;
    quint64 m_position = 0;
    static constexpr quint64 kWindowSize = 16384;
    struct Window {
        std::vector<char> bytes;
        quint64 start = 0;
        quint64 length = 0;
    };
    Window m_windows[2];
    int m_lastWindow = 0;
};

} // namespace update
