#include "tormise/ftp/LocalFileHelper.h"

#include "platform/MessageBox.h"
#include "platform/SafeFormat.h"
#include "tormise/ftp/ProtocolLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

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

void rowTexts(const QFileInfo& info, bool isFolder, QString& size, QString& time)
{
    time = info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    size = info.isDir() ? QStringLiteral("  ") : LocalFileHelper::sizeText(info.size());
    if (isFolder)
        size += u' ';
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
    if (info.exists())
        rowTexts(info, isFolder, size, time);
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
    m_paths.clear();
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
    return m_paths.value(name);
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
        m_paths.insert(row.name, row.name);
        m_rows.append(row);
    }
}

void LocalFileHelper::fillRows()
{
    if (isAtComputer()) {
        fillComputerRows();
        return;
    }
    // A folder holds few kinds of files: each ending's type is made once.
    QHash<QString, QString> typeOfEnding;
    const QDir folder(m_current);
    const QFileInfoList entries = folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::NoSort);
    m_rows.reserve(entries.size() + 1);
    m_paths.reserve(entries.size());
    for (const QFileInfo& info : entries) {
        LocalRow row;
        row.name = info.fileName();
        const bool isFolder = info.isDir();
        row.kind = isFolder ? LocalRow::kFolder : LocalRow::kFile;
        row.icon = isFolder ? LocalRow::Icon::Folder : LocalRow::Icon::File;
        row.bytes = isFolder ? 0 : info.size();
        rowTexts(info, isFolder, row.sizeText, row.timeText);
        if (isFolder) {
            row.typeText = m_typeTexts.folder;
        } else if (const QString ending = info.suffix(); ending.isEmpty()) {
            row.typeText = m_typeTexts.file;
        } else {
            auto known = typeOfEnding.constFind(ending);
            if (known == typeOfEnding.cend())
                known = typeOfEnding.insert(ending, platform::safeFormat(m_typeTexts.fileWithEnding, {ending.toUpper()}));
            row.typeText = *known;
        }
        m_paths.insert(row.name, info.absoluteFilePath());
        m_rows.append(std::move(row));
    }
}

} // namespace tormise
