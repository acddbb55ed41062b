/*
 * Routes each time read through a test clock held in an atomic pointer when one is installed, else
 * through the system clocks, and routes each timer interval through an optional hook kept behind a
 * mutex. fileTimeNow never consults the override.
 */
#include "platform/Clock.h"

#include <QMutex>

#include <ctime>

#include <atomic>

namespace platform {
namespace {
std::atomic<const Clock*> g_clock{nullptr};
QMutex g_hookMutex;
TimerIntervalHook g_intervalHook;
} // namespace

SteadyTime steadyNow()
{
    if (const Clock* clock = g_clock.load())
        return clock->steadyNow();
    return std::chrono::steady_clock::now();
}

QDateTime wallNow()
{
    if (const Clock* clock = g_clock.load())
        return clock->wallNow();
    return QDateTime::currentDateTime();
}

QDateTime wallNowUtc()
{
    if (const Clock* clock = g_clock.load())
        return clock->wallNow().toUTC();
    return QDateTime::currentDateTimeUtc();
}

QDateTime fileTimeNow()
{
    return QDateTime::currentDateTime();
}

void settleTimeZone()
{
    // The file glibc reads for an unset TZ; Qt takes this value for the system zone too.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    tzset();
}

void setClockOverride(const Clock* clock)
{
    g_clock.store(clock);
}

std::chrono::milliseconds timerInterval(std::chrono::milliseconds specified)
{
    // The lock keeps a hook swap and a hook call from overlapping, so a hook being replaced is
    // never called midway.
    QMutexLocker lock(&g_hookMutex);
    return g_intervalHook ? g_intervalHook(specified) : specified;
}

void setTimerIntervalHook(TimerIntervalHook hook)
{
    QMutexLocker lock(&g_hookMutex);
    g_intervalHook = std::move(hook);
}

} // namespace platform
