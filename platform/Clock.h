#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>

namespace platform {

// The time the programs read: a steady time for intervals and deadlines, the local wall time
// for stamps and names. Tests install a clock of their own in place of the system's.
using SteadyTime = std::chrono::steady_clock::time_point;

SteadyTime steadyNow();
QDateTime wallNow();
// The wall time in UTC, for stamps written in UTC (no local conversion per call).
QDateTime wallNowUtc();
// Always the system's own wall time, for comparisons with file stamps: a test clock set
// ahead would make stale file contents look checked.
QDateTime fileTimeNow();

class Clock {
public:
    virtual ~Clock() = default;
    virtual SteadyTime steadyNow() const = 0;
    virtual QDateTime wallNow() const = 0;
};

// Call first in main(), before any thread starts. While TZ is unset, glibc's tzset() (which Qt
// calls before every local-time conversion) re-reads the system zone and frees and allocates
// its copy of the zone's name each time, so threads that stamp local times at once (a crawl
// worker and the window) churn the same buffer and re-read the zone file for every stamp.
// Naming the system's zone in TZ once, here, makes every later tzset() see no change; the
// local time stays what it was.
void settleTimeZone();

// nullptr goes back to the system clock. The clock is not owned: install it before the code
// under test starts and remove it after that code has ended.
void setClockOverride(const Clock* clock);

// A timer's interval as the code gives it (a tooltip's delay, an animation frame's wait), or
// what a test has put in its place.
std::chrono::milliseconds timerInterval(std::chrono::milliseconds specified);

using TimerIntervalHook = std::function<std::chrono::milliseconds(std::chrono::milliseconds specified)>;
void setTimerIntervalHook(TimerIntervalHook hook);

} // namespace platform
