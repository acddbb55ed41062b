#include "platform/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QStandardPaths>

namespace platform {

namespace {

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
    return m_file->tryLock(0);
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
