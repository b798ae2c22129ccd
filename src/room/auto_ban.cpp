/*
 * Decides whether a name falls to the auto-ban, parks it behind a timer and turns it into an eject
 * request with a history row. The moderation state holds one parked name at a time. Scheduling
 * therefore deals with an earlier name before overwriting it.
 */
#include "room/auto_ban.h"

#include <string>

#include "ports/ports.h"
#include "room/eject_queue.h"
#include "room/moderation_history.h"
#include "room/moderation_state.h"

namespace tovi {

bool auto_ban_may_eject(const ModerationState& moderation, const EjectQueue& ejects,
                        std::string_view name) {
    // Immunity is asked before the list, so an immune name is refused even when an entry matches
    // it.
    return moderation.engine_enabled() && ejects.accepts() && !moderation.is_immune(name) &&
           !moderation.disabled(Switch::autoban) && moderation.auto_ban_match(name);
}

void schedule_auto_ban(ModerationState& moderation, Timers& timers, EjectQueue& ejects,
                       ModerationEvents& events, std::string_view name) {
    const std::string& waiting = moderation.auto_ban_name();
    // Keys are compared, so one name found twice under the same key is not requested early, only
    // parked again.
    if (ejects.enabled() && timers.is_running(TimerId::autoban) && !waiting.empty() &&
        screen_name_key(waiting) != screen_name_key(name)) {
        // Must come before the new name is set, which would lose the waiting one.
        eject_auto_banned(ejects, events, std::string(waiting));
    }
    moderation.set_auto_ban_name(name);
    timers.start(TimerId::autoban);
}

void eject_auto_banned(EjectQueue& ejects, ModerationEvents& events, std::string_view name) {
    const auto outcome = ejects.request_eject(
        name, {.kind = EjectKind::auto_ban, .asked_by = "auto-ban"}, EjectPriority::auto_ban);
    switch (outcome) {
        case EjectQueue::Outcome::sent:
            events.moderated(
                {.who = "auto-ban", .what = "eject sent", .target = name, .outcome = ""});
            break;
        case EjectQueue::Outcome::queued:
            events.moderated(
                {.who = "auto-ban", .what = "eject queued", .target = name, .outcome = ""});
            break;
        case EjectQueue::Outcome::refused:
            events.moderated({.who = "auto-ban",
                              .what = "eject refused",
                              .target = name,
                              .outcome = "the eject queue is full"});
            break;
        // These outcomes add no history row.
        case EjectQueue::Outcome::already_waiting:
        case EjectQueue::Outcome::let_go:
        case EjectQueue::Outcome::unsendable:
            break;
    }
}

}  // namespace tovi
