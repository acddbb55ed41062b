#include "tormise/ftp/LocalFileHelper.h"

#include "platform/MessageBox.h"
#include "platform/SafeFormat.h"
#include "platform/TextFile.h"
#include "tormise/ftp/LocalTimeText.h"
#include "tormise/ftp/ProtocolLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace tormise {

namespace {

constexpr double kKilo = 1024.0;

QString twoPlaces(double value)
{
    return QString::number(value, 'f', 2);
}

QString gigabytes(qint64 bytes)
{
    return twoPlaces(double(bytes) / (kKilo * kKilo * kKilo)) + QStringLiteral(" GB");
}

// Mounted file systems a person keeps files on, in mount order.
QList<QStorageInfo> localVolumes()
{
    QList<QStorageInfo> volumes;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && volume.bytesTotal() > 0)
            volumes.append(volume);
    return volumes;
}

LocalRow::Icon iconOf(const QStorageInfo& volume)
{
    switch (LocalFileHelper::volumeKind(QString::fromUtf8(volume.device()), QString::fromUtf8(volume.fileSystemType()),
                                        volume.rootPath())) {
    case VolumeKind::Removable: return LocalRow::Icon::Removable;
    case VolumeKind::Optical: return LocalRow::Icon::Optical;
    case VolumeKind::Fixed: break;
    }
    return LocalRow::Icon::Volume;
}

// The kernel's flag of a block device's entry under sysBlock: "1" when its medium can be
// taken out. A partition has no flag of its own; its disk's entry holds it.
bool removableFlag(const QString& sysBlock, const QString& deviceName)
{
    const QString entry = QFileInfo(sysBlock + u'/' + deviceName).canonicalFilePath();
    if (entry.isEmpty())
        return false;
    for (const QString& flag : {entry + QStringLiteral("/removable"), entry + QStringLiteral("/../removable")}) {
        QFile file(flag);
        if (file.open(QIODevice::ReadOnly))
            return file.read(1) == "1";
    }
    return false;
}

QString parentOf(const QString& path)
{
    const QString parent = QFileInfo(path).absolutePath();
    return parent == path ? QString() : parent; // above the root is the computer
}

// A name that stays inside the folder it is given to.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/')
           && !name.contains(QChar(0));
}

// A modification time in milliseconds since 1970 as the time column shows it, in local time;
// 0 is a time the file system did not give, shown blank.
QString timeText(qint64 modifiedMs)
{
    if (modifiedMs == 0)
        return QString();
    return LocalTimeText(modifiedMs >= 0 ? modifiedMs / 1000 : (modifiedMs - 999) / 1000);
}

// The time texts of one folder. Its files were mostly written within few minutes, and a
// conversion to local time costs far more than reading the entry: each minute is converted
// once, and the minute of the row before is not even looked up. Since 1980 every time zone is a
// whole number of minutes off, so all of a minute shows one text; earlier times are converted
// one by one.
class MinuteTexts {
public:
    QString text(qint64 modifiedMs)
    {
        constexpr qint64 kWholeMinuteZonesSince = 315532800000; // 1980-01-01 UTC
        constexpr qint64 kMinute = 60000;
        if (modifiedMs < kWholeMinuteZonesSince)
            return timeText(modifiedMs);
        const qint64 minute = modifiedMs / kMinute;
        if (minute != m_lastMinute) {
            auto known = m_texts.constFind(minute);
            if (known == m_texts.cend())
                known = m_texts.insert(minute, timeText(modifiedMs));
            m_lastMinute = minute;
            m_lastText = *known;
        }
        return m_lastText;
    }

private:
    QHash<qint64, QString> m_texts;
    qint64 m_lastMinute = -1;
    QString m_lastText;
};

// The type texts of one folder's file endings, each made once. A folder holds few kinds of
// files: their endings are found by a scan, several times faster than hashing each name's
// ending; a folder of many kinds has them hashed. An ending views the name of the first row
// that had it, which stays while the rows are made.
class EndingTypes {
public:
    explicit EndingTypes(const QString& withEnding)
        : m_withEnding(withEnding) { m_few.reserve(kFew); }
    QString text(QStringView ending)
    {
        if (m_many.isEmpty()) {
            for (const auto& [known, text] : m_few)
                if (known == ending)
                    return text;
            if (m_few.size() < kFew) {
                m_few.emplace_back(ending, made(ending));
                return m_few.back().second;
            }
            for (const auto& [known, text] : m_few)
                m_many.insert(known, text);
        }
        auto known = m_many.constFind(ending);
        if (known == m_many.cend())
            known = m_many.insert(ending, made(ending));
        return *known;
    }

private:
    static constexpr size_t kFew = 16;
    QString made(QStringView ending) const { return platform::safeFormat(m_withEnding, {ending.toString().toUpper()}); }

    const QString& m_withEnding;
    std::vector<std::pair<QStringView, QString>> m_few;
    QHash<QStringView, QString> m_many;
};

// One entry of a folder as one read of the folder and one stat of the entry give it.
struct FolderEntry {
    QString name;
    QString sortKey; // the name in lower case
    bool isFolder = false;
    qint64 bytes = 0;
    qint64 modifiedMs = 0;
};

// The text of a name as the folder gave it; false for a name that is no proper UTF-8, which
// could not be opened again by its text and is left out. Most names are plain ASCII, which
// needs no decoder.
bool decodedName(const char* raw, QString& name)
{
    const char* end = raw;
    bool ascii = true;
    for (; *end; ++end)
        ascii = ascii && static_cast<unsigned char>(*end) < 0x80;
    if (ascii) {
        name = QString::fromLatin1(raw, end - raw);
        return true;
    }
    name = QFile::decodeName(raw);
    return QFile::encodeName(name) == raw;
}

// The folder's entries but the hidden ones (a name starting with '.'), in the order the folder
// gives them, as `ls -l` reads them: one read of the folder and one lstat per entry, and a
// stat of what a link points at. An entry that cannot be stat'ed (a broken link, one gone
// since the read) has no size or time and is a folder only by its directory entry. A folder
// that cannot be read shows what was read of it, if anything.
std::vector<FolderEntry> readFolder(const QString& folder)
{
    std::vector<FolderEntry> entries;
    (void)platform::visitFolder(folder, [&](int folderFd, const char* name, unsigned char type) {
        if (name[0] == '.') // hidden
            return;
        FolderEntry item;
        if (!decodedName(name, item.name))
            return;
        struct stat info;
        bool known = fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0;
        if (known && S_ISLNK(info.st_mode)) // a link shows what it points at
            known = fstatat(folderFd, name, &info, 0) == 0;
        if (known) {
            item.isFolder = S_ISDIR(info.st_mode);
            item.bytes = info.st_size;
            item.modifiedMs = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
        } else {
            item.isFolder = type == DT_DIR;
        }
        item.sortKey = item.name.toLower();
        entries.push_back(std::move(item));
    });
    return entries;
}

} // namespace

LocalFileHelper::LocalFileHelper(QString computerName, Hooks hooks)
    : m_computerName(std::move(computerName)), m_hooks(std::move(hooks))
{
    resetRows();
}

QString LocalFileHelper::sizeText(qint64 bytes)
{
    const double kilobytes = double(bytes) / kKilo;
    if (kilobytes < kKilo)
        return twoPlaces(kilobytes) + QStringLiteral(" KB");
    const double megabytes = kilobytes / kKilo;
    if (megabytes < kKilo)
        return twoPlaces(megabytes) + QStringLiteral(" MB");
    return twoPlaces(megabytes / kKilo) + QStringLiteral(" GB");
}

void LocalFileHelper::sizeAndTimeText(const QString& path, bool isFolder, QString& size, QString& time)
{
    size.clear();
    time.clear();
    const QFileInfo info(path);
    if (!info.exists())
        return;
    time = timeText(info.lastModified().toMSecsSinceEpoch());
    size = info.isDir() ? QStringLiteral("  ") : sizeText(info.size());
    if (isFolder)
        size += u' ';
}

bool LocalFileHelper::freeSpaceText(const QString& rootPath, QString& freeText, QString& totalText)
{
    const QStorageInfo volume(rootPath);
    if (!volume.isValid() || !volume.isReady())
        return false;
    freeText = gigabytes(volume.bytesAvailable());
    totalText = gigabytes(volume.bytesTotal());
    return true;
}

VolumeKind LocalFileHelper::volumeKind(const QString& device, const QString& fileSystem, const QString& rootPath,
                                       const QString& sysBlock)
{
    // /dev/cdrom and /dev/mapper/... are links to the device's own name.
    const QString canonical = QFileInfo(device).canonicalFilePath();
    const QString name = QFileInfo(canonical.isEmpty() ? device : canonical).fileName();
    for (const char* disc : {"iso9660", "udf"})
        if (fileSystem.compare(QLatin1String(disc), Qt::CaseInsensitive) == 0)
            return VolumeKind::Optical;
    if (name.startsWith(QLatin1String("sr")))
        return VolumeKind::Optical;
    if (removableFlag(sysBlock, name))
        return VolumeKind::Removable;
    // Where the desktop mounts the media it finds: USB disks say they are fixed.
    for (const char* media : {"/media/", "/run/media/"})
        if (rootPath.startsWith(QLatin1String(media)))
            return VolumeKind::Removable;
    return VolumeKind::Fixed;
}

QString LocalFileHelper::resolveTypedPath(const QString& text)
{
    constexpr qsizetype kMaxPath = 260;
    QString path = text.left(kMaxPath);
    if (!path.contains(u'/') || !QDir::isAbsolutePath(path))
        return QString::fromLatin1(kUnresolvedMark);
    while (!QFileInfo(path).isDir()) {
        const qsizetype cut = path.lastIndexOf(u'/');
        if (cut < 0)
            return QString::fromLatin1(kUnresolvedMark);
        path = cut == 0 ? QStringLiteral("/") : path.left(cut);
    }
    return path;
}

QList<LocalComboItem> LocalFileHelper::fillComboItems()
{
    m_comboPaths.clear();
    QList<LocalComboItem> items;
    const auto add = [&](LocalComboItem item) {
        m_comboPaths.insert(item.text, item.path);
        items.append(std::move(item));
    };
    const QString home = QDir::homePath();
    add({QFileInfo(home).fileName().isEmpty() ? home : QFileInfo(home).fileName(), 0, home, LocalRow::Icon::Folder});
    // A person without a desktop folder has it set to the home folder, or to one not made.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QFileInfo desktopInfo(desktop);
    if (!desktop.isEmpty() && desktopInfo.isDir() && desktopInfo.canonicalFilePath() != QFileInfo(home).canonicalFilePath())
        add({desktopInfo.fileName(), 0, QDir::cleanPath(desktopInfo.absoluteFilePath()), LocalRow::Icon::Desktop});
    add({m_computerName, 0, QString(), LocalRow::Icon::Volume});
    for (const QStorageInfo& volume : localVolumes())
        add({volume.rootPath(), 1, volume.rootPath(), iconOf(volume)});
    return items;
}

void LocalFileHelper::resetRows()
{
    m_rows.clear();
    m_names.clear();
    m_namesListed = false;
    LocalRow parent;
    parent.name = QString::fromLatin1(kParentName);
    parent.sizeText = QStringLiteral(" ");
    parent.typeText = QStringLiteral(" ");
    parent.timeText = QStringLiteral(" ");
    parent.kind = LocalRow::kFolder;
    parent.icon = LocalRow::Icon::Parent;
    m_rows.append(parent);
}

void LocalFileHelper::setCurrent(const QString& path)
{
    m_current = path;
    resetRows();
    fillRows();
    if (m_hooks.folderChanged)
        m_hooks.folderChanged(isAtComputer());
}

bool LocalFileHelper::openPath(const QString& path)
{
    const auto known = m_comboPaths.constFind(path);
    const QString target = known != m_comboPaths.cend() ? *known : path;
    if (target.isEmpty() && known != m_comboPaths.cend()) {
        setCurrent(QString());
        return true;
    }
    const QFileInfo info(target);
    if (target.isEmpty() || !info.isAbsolute() || !info.isDir())
        return false; // a folder that is gone changes nothing
    setCurrent(QDir::cleanPath(info.absoluteFilePath()));
    return true;
}

LocalFileHelper::OpenResult LocalFileHelper::openItem(const QString& name, bool goUp)
{
    if (goUp) {
        if (isAtComputer())
            return kFileOrTop;
        QString parent = parentOf(m_current);
        while (!parent.isEmpty() && !QFileInfo(parent).isDir())
            parent = parentOf(parent);
        setCurrent(parent);
        return kOpenedFolder;
    }
    const QString path = pathOf(name);
    if (path.isEmpty())
        return kNothing;
    const QFileInfo info(path);
    if (!info.exists())
        return kNothing;
    if (!info.isDir())
        return kFileOrTop;
    setCurrent(QDir::cleanPath(info.absoluteFilePath()));
    return kOpenedFolder;
}

LocalFileHelper::OpenResult LocalFileHelper::refresh()
{
    if (isAtComputer())
        return kFileOrTop;
    resetRows();
    fillRows();
    return kNothing;
}

QString LocalFileHelper::pathOf(const QString& name) const
{
    if (!m_namesListed) {
        // Made when first asked for, not with every folder shown.
        m_names.reserve(m_rows.size());
        for (qsizetype index = 1; index < m_rows.size(); ++index)
            m_names.insert(m_rows[index].name);
        m_namesListed = true;
    }
    if (!m_names.contains(name))
        return QString();
    if (isAtComputer())
        return name; // a file system's row is its root
    return m_current.endsWith(u'/') ? m_current + name : m_current + u'/' + name;
}

bool LocalFileHelper::rename(const QString& oldName, const QString& newName)
{
    if (isAtComputer() || !isPlainName(oldName) || !isPlainName(newName))
        return false;
    const QDir folder(m_current);
    const QString from = folder.filePath(oldName);
    const QString to = folder.filePath(newName);
    if (!QFileInfo::exists(from) && !QFileInfo(from).isSymLink()) {
        if (m_hooks.log)
            m_hooks.log(QStringLiteral("File %1 do not exist now!").arg(from), protocollog::kError);
        return false;
    }
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) {
        platform::showMessage({QStringLiteral("Tormise"), QStringLiteral("Already Exist!")});
        return false;
    }
    return QDir().rename(from, to);
}

bool LocalFileHelper::moveFiles(const QString& targetFolder, const QStringList& paths, const LocalFileOperationHost* host)
{
    // Paths are taken as they are: a name may begin or end with a blank.
    if (!QFileInfo(targetFolder).isDir())
        return false;
    const bool moved = CopyOrMoveLocalFiles(targetFolder, paths, LocalFileOperation::Move, host);
    (void)refresh(); // the moved rows go, whatever part of the move was done
    return moved;
}

void LocalFileHelper::fillComputerRows()
{
    for (const QStorageInfo& volume : localVolumes()) {
        LocalRow row;
        row.name = volume.rootPath();
        row.kind = LocalRow::kFolder;
        row.icon = iconOf(volume);
        row.typeText = QString::fromUtf8(volume.fileSystemType());
        if (!freeSpaceText(row.name, row.sizeText, row.timeText)) {
            row.sizeText.clear();
            row.timeText.clear();
        }
        m_rows.append(row);
    }
}

void LocalFileHelper::fillRows()
{
    if (isAtComputer()) {
        fillComputerRows();
        return;
    }
    std::vector<FolderEntry> entries = readFolder(m_current);
    // By the name in lower case, compared by code unit: the order folders have always had;
    // names that differ only in case by the names themselves, so they never swap places.
    std::vector<std::pair<QStringView, qsizetype>> order(entries.size());
    for (size_t index = 0; index < order.size(); ++index)
        order[index] = {entries[index].sortKey, qsizetype(index)};
    std::sort(order.begin(), order.end(), [&entries](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return entries[size_t(a.second)].name < entries[size_t(b.second)].name;
    });

    EndingTypes types(m_typeTexts.fileWithEnding);
    MinuteTexts times;
    const QString folderSize = QStringLiteral("   "); // blank
    m_rows.reserve(qsizetype(entries.size()) + 1);
    for (const auto& [key, index] : order) {
        FolderEntry& entry = entries[index];
        LocalRow row;
        row.name = std::move(entry.name);
        row.kind = entry.isFolder ? LocalRow::kFolder : LocalRow::kFile;
        row.icon = entry.isFolder ? LocalRow::Icon::Folder : LocalRow::Icon::File;
        row.bytes = entry.isFolder ? 0 : entry.bytes;
        row.sizeText = entry.isFolder ? folderSize : sizeText(entry.bytes);
        row.timeText = times.text(entry.modifiedMs);
        const qsizetype dot = row.name.lastIndexOf(u'.');
        const QStringView ending = dot < 0 ? QStringView() : QStringView(row.name).sliced(dot + 1);
        if (entry.isFolder) {
            row.typeText = m_typeTexts.folder;
        } else if (ending.isEmpty()) {
            row.typeText = m_typeTexts.file;
        } else {
            row.typeText = types.text(ending);
        }
        m_rows.append(std::move(row));
    }
}

} // namespace tormise
