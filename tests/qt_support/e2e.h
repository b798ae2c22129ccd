#pragma once

// What an end-to-end test reads as: the real program on loopback between a fake
// client and a fake service, the room's frames, and the probe that arranges the
// core's state.

#include <gtest/gtest.h>

#include "qt_support/loopback.h"
#include "support/core_fixture.h"
#include "support/engine_probe.h"
#include "support/frames.h"
#include "support/room_frames.h"

namespace tovi::e2e {

using test::probe;
using test::qbytes;
using test::sbytes;
using test::wait_until;
namespace room = test::room;

}  // namespace tovi::e2e
