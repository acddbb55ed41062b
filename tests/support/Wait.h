#pragma once

// Waiting for a condition in a test, with the event loop running meanwhile (queued calls,
// timers, reports from workers). The time-out only bounds a failure: a passing test goes on
// as soon as the condition holds.
//
// Qt's QTRY_* macros report a failure to Qt Test's own log, which a GoogleTest program never
// reads, and then return from the test: a failed QTRY_* passes. These report to GoogleTest.
//
//   EXPECT_EVENTUALLY(dialog.isVisible());
//   ASSERT_EVENTUALLY_EQ(picture.currentFrame(), 2);

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

constexpr int kWaitTimeoutMs = 20000;

// Whether the condition held before the time-out.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = kWaitTimeoutMs);

} // namespace testsupport

#define QV_EVENTUALLY_(condition, fail)                                         \
    if (::testsupport::waitUntil([&] { return static_cast<bool>(condition); })) \
        ;                                                                       \
    else                                                                        \
        fail() << "still false after " << ::testsupport::kWaitTimeoutMs << " ms: " #condition

#define EXPECT_EVENTUALLY(condition) QV_EVENTUALLY_(condition, ADD_FAILURE)
#define ASSERT_EVENTUALLY(condition) QV_EVENTUALLY_(condition, GTEST_FAIL)

// The values are compared again after the wait, so a failure prints both.
#define EXPECT_EVENTUALLY_EQ(actual, expected)                            \
    do {                                                                  \
        ::testsupport::waitUntil([&] { return (actual) == (expected); }); \
        EXPECT_EQ(actual, expected);                                      \
    } while (false)
#define ASSERT_EVENTUALLY_EQ(actual, expected)                            \
    do {                                                                  \
        ::testsupport::waitUntil([&] { return (actual) == (expected); }); \
        ASSERT_EQ(actual, expected);                                      \
    } while (false)
