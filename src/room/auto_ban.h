#pragma once

#include <string_view>

namespace tovi {

class EjectQueue;
class ModerationEvents;
class ModerationState;
class Timers;

// Whether the auto-ban ejects this name: the engine is on, the eject can be acted
// on (nothing holds ejects, or the eject queue keeps it until the pause allows),
// the name is not immune, the auto-ban is not switched off and an entry of the
// list matches. A chat line and a join ask the same.
bool auto_ban_may_eject(const ModerationState& moderation, const EjectQueue& ejects,
                        std::string_view name);

// The eject leaves once the current frame is handled (tmr_autoban); the room hears
// of it from the service's confirmation. A name found while another still waits
// for the timer replaces it there; with the eject queue on, the one replaced is
// not let go but asked for through the queue first.
void schedule_auto_ban(ModerationState& moderation, Timers& timers, EjectQueue& ejects,
                       ModerationEvents& events, std::string_view name);

// The auto-ban's eject of a name, through the queue, with its history row.
void eject_auto_banned(EjectQueue& ejects, ModerationEvents& events, std::string_view name);

}  // namespace tovi
