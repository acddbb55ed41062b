/*
 * Gives the minizip reader a byte source over a descriptor, a named file or a memory block. Open
 * either duplicates or opens a descriptor, or points at the block, and records whether positioning
 * works. After that, Read, Seek and Tell keep their own position relative to where the archive
 * starts. fillFileFuncs installs hooks that route each minizip callback to these methods through
 * the stream pointer. A descriptor source reads with pread through two cached windows.
 */
#include "update/core/ArchiveSource.h"

#include "update/core/ZipResult.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace update {

ZipTarget ZipTarget::fromHandle(int fd)
{
    ZipTarget t;
    t.kind = ZipKind::Handle;
    t.handle = fd;
    return t;
}

ZipTarget ZipTarget::fromFileName(const QString& name)
{
    ZipTarget t;
    t.kind = ZipKind::FileName;
    t.fileName = name;
    return t;
}

ZipTarget ZipTarget::fromMemory(const void* block, qint64 size, qint64* produced)
{
    ZipTarget t;
    t.kind = ZipKind::Memory;
    t.memory = const_cast<void*>(block);
    t.length = size;
    t.produced = produced;
    return t;
}

ArchiveSource::~ArchiveSource()
{
    Close();
}

int ArchiveSource::Open(const ZipTarget& source)
{
    switch (source.kind) {
    case ZipKind::Handle:
        // The duplicate lets Close close its own copy while the caller's descriptor stays open; it
        // shares the caller's file offset, which the lseek below reads.
        m_fd = ::fcntl(source.handle, F_DUPFD_CLOEXEC, 0);
        if (m_fd < 0)
            return ZipHandleNotDuplicated;
        break;
    case ZipKind::FileName:
        // Non-blocking, so that naming a fifo cannot hang the open.
        m_fd = ::open(QFile::encodeName(source.fileName).constData(),
                      O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (m_fd < 0)
            return ZipFileError;
        break;
    case ZipKind::Memory:
        if (!source.memory || source.length < 0)
            return ZipBadArguments;
        m_memory = static_cast<const unsigned char*>(source.memory);
        m_size = quint64(source.length);
        m_seekable = true;
        return ZipOk;
    default:
        return ZipBadArguments;
    }
    m_ownsHandle = true;
    struct stat st {};
    // Only a regular file counts as seekable; a pipe or fifo leaves Read failing and Seek
    // returning ESPIPE.
    m_seekable = ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode);
    if (m_seekable) {
        // The archive is taken to start at the descriptor's current offset, and every position is
        // relative to it: a handle left at byte 512 makes position 0 read file byte 512. A name
        // opened here starts at 0.
        const off_t here = ::lseek(m_fd, 0, SEEK_CUR);
        m_initialOffset = here > 0 ? quint64(here) : 0;
        m_fileSize = quint64(st.st_size);
    }
    return ZipOk;
}

void ArchiveSource::Close()
{
    if (m_ownsHandle && m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_ownsHandle = false;
}

quint64 ArchiveSource::Tell() const
{
    if (m_memory || m_seekable)
        return m_position;
    return 0;
}

int ArchiveSource::Seek(quint64 offset, int origin)
{
    quint64 base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = m_position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        // The end is the file size less the starting offset, clamped at 0: a 1000-byte file opened
        // at offset 200 gives 800.
        base = m_memory ? m_size : (m_fileSize > m_initialOffset ? m_fileSize - m_initialOffset : 0);
        break;
    default:
        return EINVAL;
    }
    // Checked after the origin, so an unknown origin reports EINVAL even on a pipe; the seek hook
    // returns this 0 or errno value unchanged.
    if (!m_memory && !m_seekable)
        return ESPIPE;
    m_position = base + offset;
    return 0;
}

quint64 ArchiveSource::Read(void* buffer, quint64 size)
{
    if (m_memory) {
        if (m_position >= m_size) {
            m_error = m_error || size > 0;
            return 0;
        }
        const quint64 n = qMin(size, m_size - m_position);
        std::memcpy(buffer, m_memory + m_position, n);
        m_position += n;
        m_error = m_error || n < size;
        return n;
    }
    if (m_fd < 0 || !m_seekable) {
        m_error = true;
        return 0;
    }
    // The reader asks for headers a byte or two at a time, going back and forth between
    // the central directory and the entries; two windows serve both places.
    auto* out = static_cast<char*>(buffer);
    quint64 done = 0;
    while (done < size) {
        Window* hit = nullptr;
        for (Window& window : m_windows)
            if (m_position >= window.start && m_position < window.start + window.length)
                hit = &window;
        if (hit) {
            const quint64 offset = m_position - hit->start;
            const quint64 n = qMin(size - done, hit->length - offset);
            std::memcpy(out + done, hit->bytes.data() + offset, n);
            done += n;
            m_position += n;
            // Remembering the window just used makes the next refill take the other one, so the
            // two places the reader alternates between each keep their bytes.
            m_lastWindow = int(hit - m_windows);
            continue;
        }
        // A remaining request of 16384 bytes or more skips the windows and reads straight into the
        // caller's buffer; a smaller one refills a whole window first. Asking for 4 bytes at
        // position 100 reads bytes 100 to 16483 into a window, then copies 4 from it on the next
        // turn.
        const bool direct = size - done >= kWindowSize;
        Window& refill = m_windows[1 - m_lastWindow];
        if (!direct)
            refill.bytes.resize(kWindowSize);
        char* into = direct ? out + done : refill.bytes.data();
        ssize_t n;
        // Retried only when a signal interrupts it; a short read is fine, since the loop goes on
        // from the new position.
        do
            n = ::pread(m_fd, into, direct ? size - done : kWindowSize,
                        off_t(m_initialOffset + m_position));
        while (n < 0 && errno == EINTR);
        if (n <= 0) {
            // The reader takes a read past the end for zeros unless it is told.
            m_error = true;
            break;
        }
        if (direct) {
            done += quint64(n);
            m_position += quint64(n);
        } else {
            refill.start = m_position;
            refill.length = quint64(n);
        }
    }
    return done;
}

namespace {

ArchiveSource* sourceOf(voidpf stream)
{
    return static_cast<ArchiveSource*>(stream);
}

// The path minizip passes is the ArchiveSource itself, returned as the stream every later hook
// receives; the mode is ignored.
voidpf openHook(voidpf, const void* path, int)
{
    return const_cast<void*>(path);
}

uLong readHook(voidpf, voidpf stream, void* buffer, uLong size)
{
    return uLong(sourceOf(stream)->Read(buffer, size));
}

// Nothing is written through a source; every write reports 0 bytes.
uLong writeHook(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T tellHook(voidpf, voidpf stream)
{
    return sourceOf(stream)->Tell();
}

long seekHook(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    return sourceOf(stream)->Seek(offset, origin);
}

int closeHook(voidpf, voidpf stream)
{
    sourceOf(stream)->Close();
    return 0;
}

int errorHook(voidpf, voidpf stream)
{
    return sourceOf(stream)->HasError() ? 1 : 0;
}

} // namespace

void ArchiveSource::fillFileFuncs(zlib_filefunc64_def* funcs)
{
    funcs->zopen64_file = openHook;
    funcs->zread_file = readHook;
    funcs->zwrite_file = writeHook;
    funcs->ztell64_file = tellHook;
    funcs->zseek64_file = seekHook;
    funcs->zclose_file = closeHook;
    funcs->zerror_file = errorHook;
    funcs->opaque = nullptr;
}

} // namespace update
