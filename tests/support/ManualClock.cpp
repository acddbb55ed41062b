/*
 * Holds a steady time and a wall time under one mutex, both taken from the system at construction
 * and moved only by advance. Constructing the clock installs it as the platform clock override,
 * and destroying it removes the override.
 */
#include "tests/support/ManualClock.h"

namespace testsupport {

ManualClock::ManualClock()
    : m_steady(std::chrono::steady_clock::now()), m_wall(QDateTime::currentDateTime())
{
    platform::setClockOverride(this);
}

ManualClock::~ManualClock()
{
    platform::setClockOverride(nullptr);
}

platform::SteadyTime ManualClock::steadyNow() const
{
    QMutexLocker lock(&m_mutex);
    return m_steady;
}

QDateTime ManualClock::wallNow() const
{
    QMutexLocker lock(&m_mutex);
    return m_wall;
}

void ManualClock::advance(std::chrono::milliseconds by)
{
    QMutexLocker lock(&m_mutex);
    m_steady += by;
    m_wall = m_wall.addMSecs(by.count());
}

} // namespace testsupport
