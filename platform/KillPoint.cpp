/*
 * In the test build, each call appends its step and detail to a trace file when one is set and
 * counts itself. The call whose count equals the configured number reports on stderr and raises
 * SIGKILL.
 */
#include "platform/KillPoint.h"

#ifdef QV_KILL_POINTS

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

struct KillSettings {
    QString tracePath;
    long long killAt = 0; // 0: never
};

const KillSettings& settings()
{
    // Read once on first use, so later changes to the environment are not seen.
    static const KillSettings s = [] {
        KillSettings read;
        read.tracePath = qEnvironmentVariable("QV_KILL_TRACE");
        read.killAt = qEnvironmentVariable("QV_KILL_AT").toLongLong();
        return read;
    }();
    return s;
}

QMutex g_mutex;
long long g_passed = 0;

} // namespace

void killPoint(const char* step, QStringView detail)
{
    const KillSettings& s = settings();
    if (s.tracePath.isEmpty() && s.killAt <= 0)
        return;
    const QMutexLocker lock(&g_mutex);
    const QByteArray name = detail.isEmpty() ? QByteArray(step) : QByteArray(step) + ':' + detail.toUtf8();
    if (!s.tracePath.isEmpty()) {
        // Opened for each line, so a kill never loses one that was passed.
        QFile trace(s.tracePath);
        if (trace.open(QIODevice::WriteOnly | QIODevice::Append))
            (void)trace.write(name + '\n');
    }
    // The count rises only under the mutex, so numbering across threads follows the trace order.
    if (++g_passed == s.killAt) {
        std::fprintf(stderr, "killed at %s\n", name.constData());
        std::fflush(stderr);
        std::raise(SIGKILL);
    }
}

} // namespace platform

#endif
