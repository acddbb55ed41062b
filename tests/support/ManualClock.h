#pragma once

// A clock that moves only when the test says so. While it exists, the programs' code reads it
// in place of the system clock (platform/Clock.h). Threads of the code under test may read
// it while the test moves it.
//
//   testsupport::ManualClock clock;
//   session.NotifyDataIn(nullptr, 100);
//   clock.advance(std::chrono::seconds(1));

#include "platform/Clock.h"

#include <QMutex>

namespace testsupport {

class ManualClock : public platform::Clock {
public:
    // Starts at the system's time of now, so that stamps made from it look real.
    ManualClock();
    ~ManualClock() override;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    platform::SteadyTime steadyNow() const override;
    QDateTime wallNow() const override;

    // Both times move on together.
    void advance(std::chrono::milliseconds by);

private:
    mutable QMutex m_mutex;
    platform::SteadyTime m_steady;
    QDateTime m_wall;
};

} // namespace testsupport
