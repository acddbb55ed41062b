/*
 * Small helpers for the FTP client: program-folder and ini access, list lookup, splitting on '?',
 * size text both ways, and deleting, copying and moving local files. A copy or move first counts
 * every file so that progress can report done of total. It then takes each source in turn: a
 * folder never goes into itself, the host is asked before an existing item is replaced, a move
 * tries a rename, and otherwise the tree is copied recursively. One TreeCopy carries the count and
 * the stop flag through the whole recursion.
 */
#include "tormise/ftp/FtpHelpers.h"

#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

QString GetAppFolder()
{
    QString folder = platform::programFolder();
    // Removes exactly one character, the trailing separator the header promises to drop.
    folder.chop(1);
    return folder;
}

void ReadIniValue(const QString& key, QString& out, const QString& file, const QString& section)
{
    out = platform::iniReadString(platform::resolveInProgramFolder(file), section, key, 259);
}

bool WriteIniValue(const QString& file, const QString& section, const QString& key, const QString& value)
{
    return platform::iniWriteString(platform::resolveInProgramFolder(file), section, key, value);
}

int FindInStringArray(const QString& text, const QStringList& list)
{
    // A yes or no as 1 or 0, never the index of the match.
    return list.contains(text, Qt::CaseInsensitive) ? 1 : 0;
}

void EnsureFolder(const QString& path)
{
    // mkdir makes one level only, so a missing parent leaves the folder absent; the result is
    // ignored.
    if (!QFileInfo::exists(path))
        QDir().mkdir(path);
}

void SplitFields(const QString& text, QStringList& out)
{
    out.clear();
    if (text.isEmpty())
        return;
    qsizetype start = 0;
    for (qsizetype q = text.indexOf(u'?'); q >= 0; q = text.indexOf(u'?', start)) {
        out.append(text.mid(start, q - start));
        start = q + 1;
    }
    if (start < text.size())
        out.append(text.mid(start));
}

void FormatFileSize(QString& out, std::uint64_t bytes)
{
    const double n = double(bytes);
    // Each unit starts at 1024 of the one below, with two decimals: 1536 gives "1.50 KB", and
    // 1048575 still gives "1024.00 KB".
    if (bytes < 1024)
        out = QString::number(bytes) + QStringLiteral(" BYTE");
    else if (bytes < 1048576)
        out = QString::number(n / 1024.0, 'f', 2) + QStringLiteral(" KB");
    else if (bytes < 1073741824)
        out = QString::number(n / 1048576.0, 'f', 2) + QStringLiteral(" MB");
    else
        out = QString::number(n / 1073741824.0, 'f', 2) + QStringLiteral(" GB");
}

std::uint64_t ParseFileSize(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const QString upper = text.toUpper().trimmed();
    qsizetype end = 0;
    // Takes the leading run of digits and dots; a text that starts with a letter gives an empty
    // number, which fails to convert and returns 0.
    while (end < upper.size() && (upper[end].isDigit() || upper[end] == u'.'))
        ++end;
    bool ok = false;
    const double number = QLocale::c().toDouble(upper.left(end), &ok);
    if (!ok)
        return 0;
    double factor = 1;
    // The unit may stand anywhere and GB is tested first: "1.5 mb" gives 1.5 × 1048576 = 1572864;
    // with no unit the number counts as bytes.
    if (upper.contains(QLatin1String("GB")))
        factor = 1024.0 * 1024 * 1024;
    else if (upper.contains(QLatin1String("MB")))
        factor = 1024.0 * 1024;
    else if (upper.contains(QLatin1String("KB")))
        factor = 1024.0;
    const double value = number * factor;
    // Converting a double at or beyond the uint64 range is undefined, so such values clamp to
    // UINT64_MAX.
    return value >= 18446744073709551615.0 ? UINT64_MAX : std::uint64_t(value);
}

bool DeleteLocalFiles(const QStringList& paths)
{
    bool all = true;
    for (const QString& p : paths)
        all = QFile::moveToTrash(p) && all;
    return all;
}

namespace {

// One copy or move: what is done so far, and whether the person stopped it.
struct TreeCopy {
    const LocalFileOperationHost* host = nullptr;
    qint64 total = 0;
    qint64 done = 0;
    bool stopped = false;

    // Counts a file as done; false once the person stopped.
    bool step(qint64 files = 1)
    {
        done += files;
        // Once stopped, progress is not asked again, but done still grows.
        if (!stopped && host && host->progress && !host->progress(done, total))
            stopped = true;
        return !stopped;
    }
};

// Files (and links) of the tree, links never followed.
qint64 countFiles(const QString& path)
{
    const QFileInfo info(path);
    // A link or plain file counts 1 and an empty folder counts 0, so an empty folder adds nothing
    // to the total.
    if (info.isSymLink() || !info.isDir())
        return 1;
    qint64 count = 0;
    const auto entries = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : entries)
        count += countFiles(path + u'/' + name);
    return count;
}

[[nodiscard]] bool copyTree(const QString& from, const QString& to, TreeCopy& run)
{
    if (run.stopped)
        return false;
    const QFileInfo info(from);
    if (info.isSymLink()) // copy the link itself, never what it points at
        return QFile::link(info.symLinkTarget(), to) && run.step();
    if (!info.isDir())
        return QFile::copy(from, to) && run.step();
    if (!QDir().mkpath(to))
        return false;
    bool ok = true;
    const auto entries = QDir(from).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : entries)
        ok = copyTree(from + u'/' + name, to + u'/' + name, run) && ok;
    return ok;
}

// True when the folder is the source folder itself or lies below it.
bool isInsideFolder(const QString& folder, const QString& source)
{
    const QFileInfo info(source);
    if (!info.isDir() || info.isSymLink())
        return false;
    // Canonical paths resolve links, and the added '/' keeps /a/bc from counting as inside /a/b.
    const QString from = info.canonicalFilePath();
    const QString to = QFileInfo(folder).canonicalFilePath();
    return to == from || to.startsWith(from + u'/');
}

bool removeItem(const QString& path)
{
    const QFileInfo info(path);
    // A link to a folder is removed as a link, and the folder it leads to is left alone.
    return info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
}

// An existing target may go only when the person says so, and never when it is the source
// itself or a folder that holds the source.
bool mayReplace(const QString& source, const QString& target, const LocalFileOperationHost* host)
{
    const QString from = QFileInfo(source).absoluteFilePath();
    const QFileInfo targetInfo(target);
    // Only the parent folders are resolved, so a source or target that is itself a link is
    // compared as the link and not as what it leads to.
    const QString canonicalSource = QFileInfo(QFileInfo(from).absolutePath()).canonicalFilePath() + u'/' + QFileInfo(from).fileName();
    const QString canonicalTarget = targetInfo.isSymLink()
                                        ? QFileInfo(targetInfo.absolutePath()).canonicalFilePath() + u'/' + targetInfo.fileName()
                                        : targetInfo.canonicalFilePath();
    // Example: moving /d/x/f into /d/x gives the target /d/x/f, which equals the source, so it is
    // refused without asking.
    if (canonicalTarget == canonicalSource || canonicalSource.startsWith(canonicalTarget + u'/'))
        return false;
    return host && host->replace && host->replace(target);
}

} // namespace

bool CopyOrMoveLocalFiles(const QString& destinationFolder, const QStringList& paths, LocalFileOperation operation,
                          const LocalFileOperationHost* host)
{
    if (paths.isEmpty())
        return true;
    if (!QFileInfo(destinationFolder).isDir())
        return false;
    TreeCopy run{host};
    for (const QString& source : paths)
        run.total += countFiles(source);
    bool all = true;
    for (const QString& source : paths) {
        if (run.stopped)
            return false;
        const QString target = QDir(destinationFolder).filePath(QFileInfo(source).fileName());
        if (isInsideFolder(destinationFolder, source)) {
            all = false; // a folder into itself would never end
            continue;
        }
        // exists() is false for a link whose target is gone, so the link test catches that case.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
            if (!mayReplace(source, target, host) || !removeItem(target)) {
                all = false; // never overwrite without asking
                continue;
            }
        }
        const qint64 files = countFiles(source);
        // A rename moves the whole tree in one step; when it fails, the item is copied and then
        // deleted.
        if (operation == LocalFileOperation::Move && QDir().rename(source, target)) {
            (void)run.step(files); // a stop asked now ends the operation at the next item
            continue;
        }
        const bool copied = copyTree(source, target, run);
        all = copied && all;
        // The source is removed only after a complete copy, so a partly copied tree keeps its
        // original.
        if (copied && operation == LocalFileOperation::Move)
            all = removeItem(source) && all;
    }
    return all && !run.stopped;
}
