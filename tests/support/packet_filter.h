#pragma once

#include "room/room_options.h"

namespace tovi::test {

// Turns the packet filter on or off as the operator does: through the feature
// switches, its warning answered Yes. (The options take it from nowhere else.)
void filter_packets(RoomOptions& options, bool on);

}  // namespace tovi::test
