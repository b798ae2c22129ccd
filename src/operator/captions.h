#pragma once

#include <string>

#include "room/moderation_state.h"

namespace tovi {

class BanPause;
class Guard;

// What the window's labels say of the room's counts and values, in the window's
// own words. The room keeps the counts; these are how the pages show them.
// lbl_cur_ops: "Current Ops: 2".
std::string ops_caption(const ModerationState& state);
// lbl_autoban, lbl_wordban, lbl_imm: "AutoBan: 3".
std::string list_caption(const ModerationState& state, RoomList list);
// lbl_peoplehere and lbl_peopleejected: the count alone.
std::string people_here_caption(const ModerationState& state);
std::string people_ejected_caption(const ModerationState& state);
// Label8: the seconds left of the ban pause, "0" until its first second has passed.
std::string pause_left_caption(const BanPause& pause);
// lbl_guard_shield: "Wave shield: off", or on with the time it has left: "Wave
// shield: on, 9:32 left".
std::string shield_caption(const Guard& guard);
// lbl_guard_points: "Names with points: 3".
std::string points_caption(const Guard& guard);

}  // namespace tovi
