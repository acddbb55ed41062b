/*
 * Keeps extraction inside one folder by working from descriptors rather than full paths.
 * splitEntryPath turns an archive name into checked parts. ExtractionRoot holds the root's
 * descriptor and walks or creates folders below it. PendingFile writes one file in such a folder
 * and puts it in place on commit. A PendingFile uses the descriptor openFolder returned, so it
 * must be committed or discarded before the next openFolder call closes that descriptor.
 */
#include "update/core/ExtractionRoot.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace update {

std::optional<QStringList> splitEntryPath(const QString& path)
{
    // "C:x" is refused by its second character; "a\b/./c//d" becomes a, b, c, d, and "./" becomes
    // no parts, naming the folder itself.
    if (path.isEmpty() || path.contains(QChar(0)) || path[0] == u'/' || path[0] == u'\\'
        || (path.size() > 1 && path[1] == u':'))
        return std::nullopt;
    QStringList parts;
    for (const QString& part : QString(path).replace(u'\\', u'/').split(u'/')) {
        if (part == u"..")
            return std::nullopt;
        if (!part.isEmpty() && part != u".")
            parts << part;
    }
    return parts;
}

ExtractionRoot::~ExtractionRoot()
{
    close();
}

void ExtractionRoot::close()
{
    if (m_lastFolder >= 0)
        ::close(m_lastFolder);
    if (m_fd >= 0)
        ::close(m_fd);
    m_lastFolder = m_fd = -1;
    m_lastParts.clear();
}

bool ExtractionRoot::open(const QString& absoluteFolder)
{
    close();
    if (absoluteFolder.isEmpty() || !QDir::isAbsolutePath(absoluteFolder))
        return false;
    m_path = QDir::cleanPath(absoluteFolder);
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return m_fd >= 0;
}

std::optional<QStringList> ExtractionRoot::partsBelowRoot(const QString& destination) const
{
    if (!destination.startsWith(u'/'))
        return splitEntryPath(destination);
    // With root /opt/app the prefix is /opt/app/, so /opt/app/lib/x gives lib, x while
    // /opt/application is refused.
    const QString prefix = m_path.endsWith(u'/') ? m_path : m_path + u'/';
    if (!destination.startsWith(prefix))
        return std::nullopt;
    return splitEntryPath(destination.mid(prefix.size()));
}

int ExtractionRoot::openFolder(const QStringList& parts)
{
    if (m_lastFolder >= 0 && parts == m_lastParts)
        return m_lastFolder;
    if (m_lastFolder >= 0)
        ::close(m_lastFolder);
    m_lastFolder = -1;
    // The walk starts from a duplicate so that closing each step's descriptor never closes the
    // root.
    int fd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    for (const QString& part : parts) {
        if (fd < 0)
            return -1;
        const QByteArray name = QFile::encodeName(part);
        // An existing entry is accepted here; the openat below then refuses it unless it is a real
        // folder, since O_NOFOLLOW fails on a link.
        if (::mkdirat(fd, name.constData(), 0777) != 0 && errno != EEXIST) {
            ::close(fd);
            return -1;
        }
        const int next = ::openat(fd, name.constData(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    if (fd >= 0)
        m_lastParts = parts;
    m_lastFolder = fd;
    return fd;
}

qint64 ExtractionRoot::freeBytes() const
{
    struct statvfs fs {};
    if (::fstatvfs(m_fd, &fs) != 0)
        return 0;
    // Blocks free to an unprivileged process times the fragment size; 0 when the file system
    // cannot be queried.
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

PendingFile::PendingFile(int folderFd, const QString& name)
    : m_folderFd(folderFd), m_name(QFile::encodeName(name))
{
}

PendingFile::~PendingFile()
{
    discard();
}

bool PendingFile::create()
{
    constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    m_fd = ::openat(m_folderFd, m_name.constData(), kCreate, 0666);
    // Any failure but an existing name ends here; success leaves m_tempName empty, so commit
    // renames nothing.
    if (m_fd >= 0 || errno != EEXIST)
        return m_fd >= 0;
    // Up to 16 random names of the form ".unpack-<hex>.tmp" are tried, and O_EXCL skips any name
    // taken meanwhile. PackInstaller::recover removes names of this form.
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
        m_tempName = ".unpack-"
                     + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".tmp";
        m_fd = ::openat(m_folderFd, m_tempName.constData(), kCreate, 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0)
        return false;
    // Replacing a file keeps its permissions, as writing over it in place would.
    struct stat old {};
    if (::fstatat(m_folderFd, m_name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(old.st_mode))
        ::fchmod(m_fd, old.st_mode & 0777);
    return true;
}

const QByteArray& PendingFile::writtenName() const
{
    return m_tempName.isEmpty() ? m_name : m_tempName;
}

bool PendingFile::commit(const QDateTime& accessTime, const QDateTime& modificationTime)
{
    // Times are set through the descriptor, so they must come before it is closed.
    setFileTimes(m_fd, accessTime, modificationTime);
    const int fd = m_fd;
    m_fd = -1;
    const bool closed = ::close(fd) == 0;
    if (closed
        && (m_tempName.isEmpty()
            || ::renameat(m_folderFd, m_tempName.constData(), m_folderFd, m_name.constData()) == 0))
        return true;
    ::unlinkat(m_folderFd, writtenName().constData(), 0);
    return false;
}

void PendingFile::discard()
{
    // A committed file has m_fd at -1 and is kept; an uncommitted one is removed, including from
    // the destructor.
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    ::unlinkat(m_folderFd, writtenName().constData(), 0);
}

void setFileTimes(int fd, const QDateTime& accessTime, const QDateTime& modificationTime)
{
    auto toSpec = [](const QDateTime& time) {
        timespec spec{};
        if (time.isValid())
            spec.tv_sec = time_t(time.toSecsSinceEpoch());
        else
            spec.tv_nsec = UTIME_OMIT;
        return spec;
    };
    const timespec times[2] = {toSpec(accessTime), toSpec(modificationTime)};
    ::futimens(fd, times);
}

} // namespace update
