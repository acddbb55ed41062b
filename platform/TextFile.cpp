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

// Puts the finished temporary file in the target's place, in one step.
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

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = QFile::encodeName(temporaryPath(info.absolutePath(), info.fileName()));
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return fail(errno);
    }
    if (fd < 0)
        return fail(EEXIST);
    const auto abandon = [&](int code) {
        if (fd >= 0)
            ::close(fd);
        (void)::unlink(temporary.constData());
        return fail(code);
    };
    if (permissions && ::fchmod(fd, modeOf(permissions)) != 0)
        return abandon(errno);
    if (!permissions && replacing && ::fchmod(fd, existing.st_mode & 07777) != 0)
        return abandon(errno);
    const qsizetype half = bytes.size() / 2;
    if (!writeToDescriptor(fd, QByteArrayView(bytes).first(half)))
        return abandon(errno);
    const QString name = info.fileName();
    killPoint("write-half", name);
    if (!writeToDescriptor(fd, QByteArrayView(bytes).sliced(half)) || ::fdatasync(fd) != 0)
        return abandon(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return abandon(errno);
    killPoint("write-whole", name);
    if (!moveIntoPlace(temporary, target, replace))
        return abandon(errno);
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

void removeWriteTemporaries(const QString& folder)
{
    // Called for many folders in a row (every node of the tree at the start), so the names
    // are read straight from the folder and only a likely one is looked at closer.
    const QByteArray path = QFile::encodeName(folder);
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name.size() < 13 || name.front() != '.' || !name.ends_with(".tmp") || entry->d_type == DT_DIR)
            continue;
        if (isWriteTemporary(QFile::decodeName(entry->d_name)))
            (void)::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

bool readWholeFile(const QString& path, QByteArray* bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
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
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t lo = p[2 * i], hi = p[2 * i + 1];
        out[i] = QChar(bigEndian ? char16_t(lo << 8 | hi) : char16_t(hi << 8 | lo));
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
