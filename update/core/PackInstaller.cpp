/*
 * Installs an update in the program folder so that a kill at any point can be undone on the next
 * start. prepare runs recover and creates the files folder, which the caller then fills. install
 * turns that folder into a plan, syncs the staged bytes and writes the plan. It then creates new
 * folders and renames each file in, after keeping a backup of what it replaces. A failure, or a
 * plan found by recover, is undone by rollBack from the plan and backups, and step reports each
 * change on disk to the observer.
 */
#include "update/core/PackInstaller.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace update {
namespace {

const QString kDownload = QStringLiteral("download");
const QString kFiles = QStringLiteral("files/");
const QString kBackup = QStringLiteral("backup/");
const QString kPlan = QStringLiteral("plan");
const QString kPartSuffix = QStringLiteral(".part");
const QString kUnpackTemporary = QStringLiteral(".unpack-*.tmp"); // the extraction layer's

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

enum class Kind { None,
                  File, // a file or a link, which a rename replaces as it is
                  Folder,
                  Other };

Kind kindOf(const QString& path)
{
    struct stat st {};
    // lstat judges a link as itself, never by what it points to; a failure other than a missing
    // name counts as Other.
    if (::lstat(native(path).constData(), &st) != 0)
        return errno == ENOENT ? Kind::None : Kind::Other;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    return S_ISREG(st.st_mode) || S_ISLNK(st.st_mode) ? Kind::File : Kind::Other;
}

bool renamed(const QString& from, const QString& to)
{
    return ::rename(native(from).constData(), native(to).constData()) == 0;
}

// A new file `to` with the bytes and permissions of the file `from`.
bool copyFile(const QString& from, const QString& to)
{
    const int in = ::open(native(from).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st {};
    // O_EXCL and O_NOFOLLOW make the copy fail rather than write into anything already at `to`, a
    // link included.
    const int out = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode)
                        ? ::open(native(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                 st.st_mode & 07777)
                        : -1;
    bool ok = out >= 0;
    for (off_t left = st.st_size; ok && left > 0;) {
        // Chunks are capped at 1 GiB; a return of 0 before the size is reached fails the copy
        // instead of looping.
        const ssize_t n = ::sendfile(out, in, nullptr, size_t(qMin<off_t>(left, 1 << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        left -= n;
    }
    ::close(in);
    if (out >= 0) {
        // The mode is set again because the one given to open is reduced by the umask. fsync puts
        // the bytes on disk before a rename gives the copy its name.
        ok = ::fchmod(out, st.st_mode & 07777) == 0 && ::fsync(out) == 0 && ok;
        ok = ::close(out) == 0 && ok;
        if (!ok)
            ::unlink(native(to).constData());
    }
    return ok;
}

// A link is copied as a link.
bool copyLinkOrFile(const QString& from, const QString& to)
{
    char target[PATH_MAX];
    // One byte is kept for the terminating NUL, which readlink does not write.
    const ssize_t length = ::readlink(native(from).constData(), target, sizeof target - 1);
    if (length < 0)
        return errno == EINVAL && copyFile(from, to); // EINVAL: no link
    target[length] = '\0';
    return ::symlink(target, native(to).constData()) == 0;
}

} // namespace

// A folder /opt/app gives /opt/app/ and /opt/app/.update-staging/.
PackInstaller::PackInstaller(const QString& programFolder)
    : m_folder(QDir::cleanPath(programFolder) + u'/'), m_staging(m_folder + kStagingFolder + u'/')
{
}

bool PackInstaller::mayInstall(const QStringList& pathParts)
{
    return pathParts.isEmpty() || pathParts.first() != kStagingFolder;
}

QString PackInstaller::downloadPath() const
{
    return m_staging + kDownload;
}

QString PackInstaller::filesFolder() const
{
    return m_staging + kFiles;
}

void PackInstaller::step() const
{
    if (m_step)
        m_step();
}

void PackInstaller::removeStaging()
{
    // The trailing "/" is dropped so lstat judges the staging entry itself.
    const QString staging = m_staging.chopped(1);
    const Kind kind = kindOf(staging);
    if (kind == Kind::Folder)
        QDir(staging).removeRecursively();
    else if (kind != Kind::None) // never a link's target
        ::unlink(native(staging).constData());
    step();
}

void PackInstaller::discard()
{
    removeStaging();
}

bool PackInstaller::recover()
{
    // A plan left behind means an install was cut off; a plan that cannot be read also stops
    // recovery and keeps everything.
    if (kindOf(m_staging + kPlan) != Kind::None) {
        Plan plan;
        if (!readPlan(&plan) || !rollBack(plan))
            return false; // the backups stay for the next try
    }
    if (kindOf(m_staging.chopped(1)) != Kind::None)
        removeStaging();
    // Earlier updaters unpacked in place and could leave the extraction layer's temporary
    // files anywhere below the program folder.
    QDirIterator it(m_folder, {kUnpackTemporary}, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        if (QFile::remove(it.next()))
            step();
    return true;
}

bool PackInstaller::prepare()
{
    if (!recover())
        return false;
    return QDir().mkpath(filesFolder());
}

bool PackInstaller::backUp(const QString& fileName, const QString& backupName)
{
    const QString file = m_folder + fileName;
    // Nothing to back up counts as success. A link counts as a file here, but copyFile opens with
    // O_NOFOLLOW and then fails.
    if (kindOf(file) != Kind::File)
        return true;
    // The copy is built in staging, so a half-made one goes with it; a leftover is unlinked first
    // because copyFile will not overwrite. backUp("app", "app.bak") fills staging/app.bak.part,
    // then renames it to app.bak in the program folder.
    const QString copy = m_staging + backupName + kPartSuffix;
    ::unlink(native(copy).constData());
    bool ok = copyFile(file, copy);
    step();
    ok = ok && renamed(copy, m_folder + backupName);
    step();
    return ok;
}

bool PackInstaller::makePlan(Plan* plan) const
{
    const QString files = filesFolder();
    QStringList folders;
    QDirIterator it(files, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = it.next().mid(files.size());
        if (!mayInstall(relative.split(u'/')))
            return false;
        // A staged folder needs creating only when absent. A file or link where a folder is
        // needed, a staged link, or anything else fails the plan before anything moves.
        const Kind staged = kindOf(files + relative);
        const Kind there = kindOf(m_folder + relative);
        if (staged == Kind::Folder) {
            if (there == Kind::None)
                folders << relative;
            else if (there != Kind::Folder) // a file or a link where the pack needs a folder
                return false;
        } else if (staged == Kind::File && !it.fileInfo().isSymLink()) {
            if (there != Kind::None && there != Kind::File)
                return false;
            // existed decides whether a backup is kept and whether rollBack restores or deletes.
            plan->files.append({relative, there == Kind::File});
        } else {
            return false;
        }
    }
    // Parents first; files in a fixed order, so a plan reads the same on every run.
    std::sort(folders.begin(), folders.end(),
              [](const QString& a, const QString& b) { return a.count(u'/') < b.count(u'/'); });
    // Sorting by depth puts a before a/b, as the mkdir loop in install needs.
    plan->newFolders = folders;
    std::sort(plan->files.begin(), plan->files.end(),
              [](const PlannedFile& a, const PlannedFile& b) { return a.path < b.path; });
    return true;
}

bool PackInstaller::writePlan(const Plan& plan)
{
    QByteArray text;
    // Percent encoding keeps spaces and newlines in a path from breaking the line format: "my
    // file" is written as my%20file.
    for (const QString& folder : plan.newFolders)
        text += "D " + folder.toUtf8().toPercentEncoding() + '\n';
    for (const PlannedFile& file : plan.files)
        text += (file.existed ? "F1 " : "F0 ") + file.path.toUtf8().toPercentEncoding() + '\n';
    // Written under a .part name, synced, then renamed, so after a kill a plan is either absent or
    // complete.
    const QString part = m_staging + kPlan + kPartSuffix;
    QFile out(part);
    const bool written = out.open(QIODevice::WriteOnly | QIODevice::Truncate)
                         && out.write(text) == text.size() && out.flush()
                         && ::fsync(out.handle()) == 0;
    out.close();
    const bool ok = written && out.error() == QFileDevice::NoError && renamed(part, m_staging + kPlan);
    step();
    return ok;
}

bool PackInstaller::readPlan(Plan* plan) const
{
    QFile in(m_staging + kPlan);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : in.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        // The tag is everything before the first space. A line without one, an empty path or an
        // unknown tag rejects the whole plan.
        const qsizetype space = line.indexOf(' ');
        const QByteArray tag = line.left(space);
        const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(space + 1)));
        if (space < 0 || path.isEmpty())
            return false;
        if (tag == "D")
            plan->newFolders << path;
        else if (tag == "F0" || tag == "F1")
            plan->files.append({path, tag == "F1"});
        else
            return false;
    }
    return true;
}

// The file about to be replaced, kept in the backup folder: a second name for it where the
// file system allows, else a copy made whole before it takes its name there.
bool PackInstaller::keepBackup(const QString& relative)
{
    const QString original = m_folder + relative;
    const QString backup = m_staging + kBackup + relative;
    if (!QDir().mkpath(QFileInfo(backup).absolutePath()))
        return false;
    ::unlink(native(backup).constData());
    // A stale backup was unlinked first because linkat will not replace a name; flags 0 link a
    // link itself rather than its target.
    bool ok = ::linkat(AT_FDCWD, native(original).constData(), AT_FDCWD, native(backup).constData(), 0) == 0;
    if (!ok) {
        const QString part = backup + kPartSuffix;
        ::unlink(native(part).constData());
        ok = copyLinkOrFile(original, part) && renamed(part, backup);
    }
    step();
    return ok;
}

bool PackInstaller::moveInto(const PlannedFile& file)
{
    // The backup comes first so rollBack always has the old file to put back.
    if (file.existed && !keepBackup(file.path))
        return false;
    // rename replaces the old entry in one step, so the program folder never holds a partial file.
    const bool ok = renamed(filesFolder() + file.path, m_folder + file.path);
    step();
    return ok;
}

bool PackInstaller::install()
{
    Plan plan;
    if (!makePlan(&plan)) {
        // Nothing in the program folder has changed yet, so removing staging is enough.
        discard();
        return false;
    }
    for (const PlannedFile& file : plan.files) {
        struct stat old {};
        struct stat fresh {};
        const QByteArray staged = native(filesFolder() + file.path);
        // stat follows links, so these are the modes of the files they lead to. An old 0640 file
        // replaced by a new 0755 one gets 0640 | 0111 = 0751.
        if (file.existed && ::stat(native(m_folder + file.path).constData(), &old) == 0
            && ::stat(staged.constData(), &fresh) == 0)
            ::chmod(staged.constData(), (old.st_mode & 07777) | (fresh.st_mode & 0111));
    }
    // The new files' bytes reach the disk before any of them takes its place.
    if (const int staging = ::open(native(m_staging).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); staging >= 0) {
        ::syncfs(staging);
        ::close(staging);
    }
    // The plan is on disk before the first folder or file changes, so recover can undo any later
    // step.
    if (!writePlan(plan)) {
        discard();
        return false;
    }
    bool ok = true;
    for (const QString& folder : plan.newFolders) {
        ok = ::mkdir(native(m_folder + folder).constData(), 0777) == 0;
        step();
        if (!ok)
            break;
    }
    for (qsizetype i = 0; ok && i < plan.files.size(); ++i)
        ok = moveInto(plan.files[i]);
    if (!ok) {
        // If the rollback is incomplete, the plan and backups stay in staging for recover on the
        // next start.
        if (rollBack(plan))
            removeStaging();
        return false;
    }
    ::unlink(native(m_staging + kPlan).constData()); // from here on the install stands
    step();
    removeStaging();
    return true;
}

// Runs again from the start after a kill part-way: each step checks what is there first.
bool PackInstaller::rollBack(const Plan& plan)
{
    bool whole = true;
    for (qsizetype i = plan.files.size() - 1; i >= 0; --i) {
        const PlannedFile& file = plan.files[i];
        if (kindOf(filesFolder() + file.path) != Kind::None)
            continue; // never moved
        const QString target = m_folder + file.path;
        if (file.existed) {
            const QString backup = m_staging + kBackup + file.path;
            if (kindOf(backup) == Kind::None)
                continue; // already put back
            // A failure is noted, but the remaining files are still put back.
            whole = renamed(backup, target) && whole;
        } else {
            whole = (::unlink(native(target).constData()) == 0 || errno == ENOENT) && whole;
        }
        step();
    }
    // Deepest folders go first; rmdir leaves any folder that is not empty, and that does not count
    // as a failure.
    for (qsizetype i = plan.newFolders.size() - 1; i >= 0; --i) {
        if (::rmdir(native(m_folder + plan.newFolders[i]).constData()) == 0)
            step();
    }
    // The plan is removed only after every file is back, so a partial rollback runs again next
    // time.
    if (!whole)
        return false;
    ::unlink(native(m_staging + kPlan).constData());
    step();
    return true;
}

} // namespace update
