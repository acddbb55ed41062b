/*
 * Starts programs and opens documents, passing each request to an installed hook when one is set
 * and otherwise starting a detached process.
 */
#include "platform/Launcher.h"

#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace platform {
namespace {
QMutex g_hookMutex;
StartProgramHook g_startHook;
OpenDocumentHook g_openHook;
} // namespace

bool startProgram(const QString& program, const QStringList& arguments)
{
    {
        QMutexLocker lock(&g_hookMutex);
        // The hook runs with the mutex held, so it must not install hooks itself or it blocks
        // forever.
        if (g_startHook)
            return g_startHook(program, arguments);
    }
    return QProcess::startDetached(program, arguments);
}

bool openDocument(const QString& pathOrUrl)
{
    {
        QMutexLocker lock(&g_hookMutex);
        if (g_openHook)
            return g_openHook(pathOrUrl);
    }
    // With no xdg-open on the path the open reports failure instead of trying another handler.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    return QProcess::startDetached(opener, {pathOrUrl});
}

void setStartProgramHook(StartProgramHook hook)
{
    QMutexLocker lock(&g_hookMutex);
    g_startHook = std::move(hook);
}

void setOpenDocumentHook(OpenDocumentHook hook)
{
    QMutexLocker lock(&g_hookMutex);
    g_openHook = std::move(hook);
}

} // namespace platform
