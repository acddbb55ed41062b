#pragma once

// While an ImmediateTimers exists, every timer the code starts through platform::timerInterval
// (a tooltip's delay, an animation frame's wait) is due at once. settle() then runs the event
// loop until all of them have fired, so a test shows that something did not happen without
// waiting out the real delay.
//
//   testsupport::ImmediateTimers immediate;
//   hover(button);
//   immediate.settle();
//   EXPECT_FALSE(QToolTip::isVisible());

namespace testsupport {

class ImmediateTimers {
public:
    ImmediateTimers();
    ~ImmediateTimers();
    ImmediateTimers(const ImmediateTimers&) = delete;
    ImmediateTimers& operator=(const ImmediateTimers&) = delete;

    // Returns once every timer due now has fired.
    void settle();
};

} // namespace testsupport
