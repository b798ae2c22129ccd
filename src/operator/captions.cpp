/*
 * Builds short status texts from the moderation state, the ban pause and the guard. Nothing is
 * kept between calls, so a caption shows the counts and times of the moment it was asked for.
 */
#include "operator/captions.h"

#include "guard/guard.h"
#include "operator/list_editors.h"
#include "room/ban_pause.h"

namespace tovi {

std::string ops_caption(const ModerationState& state) {
    return "Current Ops: " + std::to_string(state.ops().size());
}

// Nothing is put between the list's label and the number, so any space must be part of counted_as.
std::string list_caption(const ModerationState& state, RoomList list) {
    return std::string(room_list_info(list).counted_as) + std::to_string(state.list(list).size());
}

std::string people_here_caption(const ModerationState& state) {
    return std::to_string(state.users().size());
}

std::string people_ejected_caption(const ModerationState& state) {
    return std::to_string(state.banned().size());
}

std::string pause_left_caption(const BanPause& pause) {
    return pause.elapsed_seconds() != 0 ? std::to_string(pause.seconds_left()) : "0";
}

std::string shield_caption(const Guard& guard) {
    if (!guard.shield_on()) return "Wave shield: off";
    const std::int64_t left = guard.shield_seconds_left();
    // 125 seconds left gives 2 and 5, padded to "2:05"; minutes are not turned into hours, so 3600
    // reads "60:00".
    const std::int64_t seconds = left % 60;
    return "Wave shield: on, " + std::to_string(left / 60) + ":" + (seconds < 10 ? "0" : "") +
           std::to_string(seconds) + " left";
}

std::string points_caption(const Guard& guard) {
    return "Names with points: " + std::to_string(guard.ledger().with_points());
}

}  // namespace tovi
