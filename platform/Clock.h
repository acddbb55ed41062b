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

class Clock {
public:
    virtual ~Clock() = default;
    virtual SteadyTime steadyNow() const = 0;
    virtual QDateTime wallNow() const = 0;
};

// nullptr goes back to the system clock. The clock is not owned: install it before the code
// under test starts and remove it after that code has ended.
void setClockOverride(const Clock* clock);

// A timer's interval as the code gives it (a tooltip's delay, an animation frame's wait), or
// what a test has put in its place.
std::chrono::milliseconds timerInterval(std::chrono::milliseconds specified);

using TimerIntervalHook = std::function<std::chrono::milliseconds(std::chrono::milliseconds specified)>;
void setTimerIntervalHook(TimerIntervalHook hook);

} // namespace platform
