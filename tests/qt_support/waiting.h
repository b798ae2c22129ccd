#pragma once

// Waiting for events in the shell's tests: the event loop runs until the event has
// happened. A test never waits for a time.

#include <gtest/gtest.h>

#include <functional>

namespace tovi::test {

// How long a wait for an event may last before the test gives up: a safety net for
// a machine on which nothing moves any more, never a measure of speed.
inline constexpr int kSafetyNetMs = 60'000;

// Runs the event loop until the condition holds. The failure names the event that
// never came.
::testing::AssertionResult wait_until(const char* event, const std::function<bool()>& condition,
                                      int timeout_ms = kSafetyNetMs);

}  // namespace tovi::test
