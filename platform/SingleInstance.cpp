#include "platform/SingleInstance.h"

#include "platform/Clock.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QStandardPaths>

namespace platform {

namespace {

// Far longer than writing a process id into a just-created file can take.
constexpr qint64 kUnnamedLockAgeSeconds = 10;

QMutex g_overrideMutex;
QString g_override;

} // namespace

SingleInstanceLock::SingleInstanceLock(const QString& name)
    : m_path(QDir(singleInstanceFolder()).filePath(name + QStringLiteral(".lock"))),
      m_file(std::make_unique<QLockFile>(m_path))
{
    // A running holder keeps its lock however long it runs; only a holder whose process is
    // gone leaves a stale one.
    m_file->setStaleLockTime(0);
}

SingleInstanceLock::~SingleInstanceLock() = default;

bool SingleInstanceLock::tryLock()
{
    if (m_file->isLocked())
        return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (m_file->tryLock(0))
        return true;
    // A holder killed between creating its lock file and writing its process id leaves a file
    // that names no process, which would never count as stale. Once it is old enough that no
    // live holder can still be writing it, it is taken over.
    qint64 pid = 0;
    QString host, application;
    const QFileInfo lockFile(m_path);
    if (m_file->error() != QLockFile::LockFailedError || m_file->getLockInfo(&pid, &host, &application) || !lockFile.exists() || lockFile.lastModified().secsTo(fileTimeNow()) < kUnnamedLockAgeSeconds)
        return false;
    return m_file->removeStaleLockFile() && m_file->tryLock(0);
}

bool SingleInstanceLock::isLocked() const
{
    return m_file->isLocked();
}

QString singleInstanceFolder()
{
    {
        QMutexLocker lock(&g_overrideMutex);
        if (!g_override.isEmpty())
            return g_override;
    }
    const QString fromEnvironment = qEnvironmentVariable("QV_INSTANCE_LOCK_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

void setSingleInstanceFolderOverride(const QString& folder)
{
    QMutexLocker lock(&g_overrideMutex);
    g_override = folder;
}

} // namespace platform
