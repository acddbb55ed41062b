/*
 * Polls the condition every 5 ms while events are processed, and checks it once more after the
 * deadline passes.
 */
#include "tests/support/Wait.h"

#include <QDeadlineTimer>
#include <QTest>

namespace testsupport {

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QTest::qWait(5);
    }
    return true;
}

} // namespace testsupport
