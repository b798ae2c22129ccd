#include "room/auto_ban.h"

#include "ports/ports.h"
#include "room/ban_pause.h"
#include "room/moderation_state.h"

namespace tovi {

bool auto_ban_may_eject(const ModerationState& moderation, const BanPause& pause,
                        std::string_view name) {
    return moderation.engine_enabled() && !pause.holds_ejects() && !moderation.is_immune(name) &&
           !moderation.disabled(Switch::autoban) && moderation.auto_ban_match(name);
}

void schedule_auto_ban(ModerationState& moderation, Timers& timers, std::string_view name) {
    moderation.set_auto_ban_name(name);
    timers.start(TimerId::autoban);
}

}  // namespace tovi
