/*
 * Finds the running executable's folder and caches it, unless an override takes its place;
 * relative paths resolve against whichever is current.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace platform {
namespace {

QMutex g_folderMutex;
QString g_override;

QString withSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString executableFolder()
{
    return withSlash(QFileInfo(programFile()).absolutePath());
}

} // namespace

QString programFile()
{
    // /proc/self/exe names the real file, so a copied install finds its own folder.
    QFileInfo exe(QStringLiteral("/proc/self/exe"));
    // Empty when /proc gives no link; the fallback needs a QCoreApplication, otherwise the result
    // stays empty.
    QString target = exe.symLinkTarget();
    if (target.isEmpty() && QCoreApplication::instance())
        target = QCoreApplication::applicationFilePath();
    return target;
}

QString programFolder()
{
    QMutexLocker lock(&g_folderMutex);
    if (!g_override.isEmpty())
        return g_override;
    // Computed on the first call made without an override, then kept for the whole process.
    static const QString folder = executableFolder();
    return folder;
}

void setProgramFolderOverride(const QString& folder)
{
    QMutexLocker lock(&g_folderMutex);
    // Made absolute against the current folder at the moment of the call.
    g_override = folder.isEmpty() ? QString() : withSlash(QDir(folder).absolutePath());
}

QString resolveInProgramFolder(const QString& path)
{
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return programFolder() + path;
}

} // namespace platform
