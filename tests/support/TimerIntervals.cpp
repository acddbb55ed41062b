#include "tests/support/TimerIntervals.h"

#include "platform/Clock.h"

#include <QEventLoop>
#include <QTimer>

namespace testsupport {

ImmediateTimers::ImmediateTimers()
{
    platform::setTimerIntervalHook([](std::chrono::milliseconds) { return std::chrono::milliseconds(0); });
}

ImmediateTimers::~ImmediateTimers()
{
    platform::setTimerIntervalHook({});
}

void ImmediateTimers::settle()
{
    // Timers fire in the order they fall due: one started now fires after all that are due.
    QEventLoop loop;
    QTimer last;
    last.setSingleShot(true);
    QObject::connect(&last, &QTimer::timeout, &loop, &QEventLoop::quit);
    last.start(0);
    loop.exec();
}

} // namespace testsupport
