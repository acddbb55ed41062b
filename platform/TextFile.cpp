#include "platform/TextFile.h"

#include "platform/CodePage.h"
#include "platform/KillPoint.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

enum class Replace { Allowed,
                     Refused };

// ".<name>.<six letters or digits>.tmp": hidden, and never taken for a file of the folder.
QString temporaryPath(const QString& folder, const QString& name)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString mark(6, u'x');
    for (QChar& c : mark)
        c = QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof(kLetters) - 1))]);
    return folder + QStringLiteral("/.") + name + u'.' + mark + QStringLiteral(".tmp");
}

mode_t modeOf(QFileDevice::Permissions permissions)
{
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR},
        {QFileDevice::WriteOwner, S_IWUSR},
        {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP},
        {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},
        {QFileDevice::WriteOther, S_IWOTH},
        {QFileDevice::ExeOther, S_IXOTH},
    };
    mode_t mode = 0;
    for (const auto& [permission, bit] : bits)
        if (permissions.testFlag(permission))
            mode |= bit;
    return mode;
}

// Puts a named temporary file in the target's place, in one step.
bool moveIntoPlace(const QByteArray& temporary, const QByteArray& target, Replace replace)
{
    if (replace == Replace::Allowed)
        return ::rename(temporary.constData(), target.constData()) == 0;
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the exclusive rename: a link is made only where no file is.
    if (::link(temporary.constData(), target.constData()) != 0)
        return false;
    (void)::unlink(temporary.constData()); // the target is in place; a leftover is a temporary
    return true;
}

// The file being written, in the target's folder: without a name where the file system
// allows it, so a kill leaves nothing of it, else under a temporary name. Discarded unless
// placed. A failed call leaves errno set.
class TemporaryFile {
public:
    TemporaryFile(const QString& folder, const QString& name)
        : m_folder(folder), m_name(name) {}
    ~TemporaryFile() { discard(); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    [[nodiscard]] bool open()
    {
        m_fd = ::open(QFile::encodeName(m_folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        return m_fd >= 0 || openNamed();
    }
    int fd() const { return m_fd; }

    // Into the target's place, in one step.
    [[nodiscard]] bool place(const QByteArray& target, Replace replace)
    {
        if (m_named.isEmpty()) {
            // A link is never made over a file: where there is none, the file appears whole
            // in one step.
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0)
                return closeFile();
            if (replace == Replace::Refused || errno != EEXIST)
                return false;
            // To replace one, the file gets a name beside the target first.
            if (!linkNamed(self))
                return false;
            killPoint("linked", m_name);
        }
        if (!closeFile() || !moveIntoPlace(m_named, target, replace))
            return false;
        m_named.clear();
        return true;
    }

private:
    bool openNamed()
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray path = QFile::encodeName(temporaryPath(m_folder, m_name));
            m_fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0) {
                m_named = path;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }
    bool linkNamed(const QByteArray& self)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray path = QFile::encodeName(temporaryPath(m_folder, m_name));
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) == 0) {
                m_named = path;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }
    bool closeFile()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }
    void discard()
    {
        const int error = errno;
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_named.isEmpty())
            (void)::unlink(m_named.constData());
        errno = error;
    }

    QString m_folder;
    QString m_name;
    int m_fd = -1;
    QByteArray m_named; // empty while the file has no name, and once it is placed
};

bool writeThroughTemporary(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions,
                           Replace replace, QString* errorText)
{
    const auto fail = [errorText](int code) {
        if (errorText)
            *errorText = qt_error_string(code);
        return false;
    };
    QFileInfo info(path);
    if (replace == Replace::Refused && (info.exists() || info.isSymLink()))
        return fail(EEXIST);
    // A link is followed: the file it names is replaced and the link stays.
    if (info.isSymLink())
        info = QFileInfo(info.symLinkTarget());
    struct stat existing = {};
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const bool replacing = ::stat(target.constData(), &existing) == 0;
    if (replacing && (S_ISDIR(existing.st_mode) || ::access(target.constData(), W_OK) != 0))
        return fail(S_ISDIR(existing.st_mode) ? EISDIR : EACCES);

    const QString name = info.fileName();
    TemporaryFile file(info.absolutePath(), name);
    if (!file.open())
        return fail(errno);
    if (permissions && ::fchmod(file.fd(), modeOf(permissions)) != 0)
        return fail(errno);
    if (!permissions && replacing && ::fchmod(file.fd(), existing.st_mode & 07777) != 0)
        return fail(errno);
    const qsizetype half = bytes.size() / 2;
    if (!writeToDescriptor(file.fd(), QByteArrayView(bytes).first(half)))
        return fail(errno);
    killPoint("write-half", name);
    if (!writeToDescriptor(file.fd(), QByteArrayView(bytes).sliced(half)) || ::fdatasync(file.fd()) != 0)
        return fail(errno);
    killPoint("write-whole", name);
    if (!file.place(target, replace))
        return fail(errno);
    killPoint("renamed", name);
    return true;
}

} // namespace

bool writeToDescriptor(int fd, QByteArrayView bytes)
{
    const char* data = bytes.data();
    qsizetype size = bytes.size();
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions,
                         QString* errorText)
{
    return writeThroughTemporary(path, bytes, permissions, Replace::Allowed, errorText);
}

bool writeNewFileAtomically(const QString& path, const QByteArray& bytes)
{
    return writeThroughTemporary(path, bytes, {}, Replace::Refused, nullptr);
}

bool isWriteTemporary(const QString& fileName)
{
    static const QRegularExpression shape(QStringLiteral("\\A\\..+\\.[A-Za-z0-9]{6}\\.tmp\\z"));
    return shape.match(fileName).hasMatch();
}

bool visitFolder(const QString& folder,
                 const std::function<void(int folderFd, const char* name, unsigned char type)>& visit)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return false;
    const int fd = ::dirfd(dir);
    for (;;) {
        errno = 0; // readdir tells its end from a failure only by errno
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            visit(fd, entry->d_name, entry->d_type);
    }
    const bool whole = errno == 0;
    ::closedir(dir);
    return whole;
}

namespace {

bool mayBeWriteTemporary(std::string_view name)
{
    return name.size() >= 13 && name.front() == '.' && name.ends_with(".tmp");
}

// Called for many folders in a row (every node of the tree at the start), so the names are
// read straight from the folder; only a likely temporary, a link or an entry of unknown type is
// looked at closer.
std::optional<std::vector<FolderEntry>> readFolder(const QString& folder, bool removeTemporaries)
{
    std::vector<FolderEntry> entries;
    const bool read = visitFolder(folder, [&](int folderFd, const char* name, unsigned char type) {
        bool isFolder = type == DT_DIR;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat target;
            isFolder = ::fstatat(folderFd, name, &target, 0) == 0 && S_ISDIR(target.st_mode);
        }
        QString decoded = QFile::decodeName(name);
        if (removeTemporaries && !isFolder && mayBeWriteTemporary(name) && isWriteTemporary(decoded)) {
            (void)::unlinkat(folderFd, name, 0);
            return;
        }
        entries.push_back({std::move(decoded), isFolder});
    });
    if (!read)
        return std::nullopt;
    return entries;
}

} // namespace

std::optional<std::vector<FolderEntry>> listFolder(const QString& folder)
{
    return readFolder(folder, false);
}

std::optional<std::vector<FolderEntry>> removeWriteTemporaries(const QString& folder)
{
    return readFolder(folder, true);
}

bool readWholeFile(const QString& path, QByteArray* bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

RegularFileRead readRegularFile(const QString& path, QByteArray* bytes)
{
    const QByteArray name = QFile::encodeName(path);
    // Not blocking: a pipe would otherwise hold the open until someone writes to it.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return RegularFileRead::NotAFile;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return RegularFileRead::NotAFile;
    }
    // One byte more than the size, so that a file read whole usually ends in one call.
    QByteArray data(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        if (size == data.size())
            data.resize(data.size() * 2);
        const ssize_t got = ::read(fd, data.data() + size, size_t(data.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return RegularFileRead::Broken;
        }
        if (got == 0)
            break;
        size += got;
    }
    ::close(fd);
    data.truncate(size);
    *bytes = std::move(data);
    return RegularFileRead::Whole;
}

QByteArray encodeUtf16Le(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        out.append(char(u & 0xFF)).append(char(u >> 8));
    }
    return out;
}

QByteArray encodeUtf16LeWithBom(const QString& text)
{
    return QByteArray("\xFF\xFE", 2) + encodeUtf16Le(text);
}

static QString decodeUtf16(const QByteArray& bytes, qsizetype start, bool bigEndian)
{
    QString out;
    const qsizetype units = (bytes.size() - start) / 2;
    out.resize(units);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + start;
    char16_t* d = reinterpret_cast<char16_t*>(out.data()); // written straight, not checked per unit
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t lo = p[2 * i], hi = p[2 * i + 1];
        d[i] = bigEndian ? char16_t(lo << 8 | hi) : char16_t(hi << 8 | lo);
    }
    return out;
}

QString decodeTextFile(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return decodeUtf16(bytes, 2, false);
    if (bytes.startsWith("\xFE\xFF"))
        return decodeUtf16(bytes, 2, true);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return decodeAnsi(bytes);
}

bool readUtf16File(const QString& path, QString* text)
{
    QByteArray bytes;
    if (!readWholeFile(path, &bytes))
        return false;
    *text = bytes.startsWith("\xFF\xFE") ? decodeUtf16(bytes, 2, false) : decodeUtf16(bytes, 0, false);
    return true;
}

bool writeUtf16File(const QString& path, const QString& text)
{
    return writeFileAtomically(path, encodeUtf16LeWithBom(text));
}

} // namespace platform
