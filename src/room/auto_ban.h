#pragma once

#include <string_view>

namespace tovi {

class BanPause;
class ModerationState;
class Timers;

// Whether the auto-ban ejects this name now: the engine is on, no pause or
// back-off holds ejects, the name is not immune, the auto-ban is not switched off
// and an entry of the list matches. A chat line and a join ask the same.
bool auto_ban_may_eject(const ModerationState& moderation, const BanPause& pause,
                        std::string_view name);

// The eject leaves once the current frame is handled (tmr_autoban); the room hears
// of it from the service's confirmation.
void schedule_auto_ban(ModerationState& moderation, Timers& timers, std::string_view name);

}  // namespace tovi
