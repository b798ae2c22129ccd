/*
 * Settles an asked-for eject once the service's answer arrives. Each handler first takes the
 * pending eject from the requests, so an answer uses it up even when nothing is said about it. A
 * confirmation then updates the banned list, words the result by the eject's kind and reports it
 * to the history before the room. A failure reports in the same order and takes the name off the
 * banned list last.
 */
#include "moderation/eject_outcomes.h"

#include <string>

#include "protocol/requests.h"
#include "room/chat_lines.h"
#include "room/moderation_state.h"

namespace tovi {

void EjectOutcomes::eject_confirmed(std::string_view name, std::string_view hex_name) {
    // A confirmation with nothing asked (a second one, or the client's own eject)
    // is nobody's here.
    const PendingEject asked = p_.requests.take_pending_eject().value_or(PendingEject{});
    const BanTag tag =
        asked.kind == EjectKind::time_ban ? BanTag::time_ban(asked.minutes) : BanTag(asked.kind);
    p_.moderation.add_banned_name(hex_name, true, tag);
    // Read after the add, so the number counts this entry: a list now five long gives "Ban no 5".
    const std::size_t ban_number = p_.moderation.banned().size();
    const std::string count = std::to_string(ban_number);
    const std::string who(name);

    std::string line;
    std::string what = "eject confirmed, ban no " + count;
    switch (asked.kind) {
        case EjectKind::kick:
            // Let back in at once: no ban, so no number.
            p_.requests.send_unban(name);
            // Undoes the add above, which runs for a kick too.
            p_.moderation.remove_banned_name(name);
            line = who + " has been kicked";
            what = "eject confirmed";
            break;
        case EjectKind::auto_ban:
            line = who + " has been auto banned. Ban no " + count;
            break;
        case EjectKind::ban:
            line = who + " has been banned. Ban no " + count;
            break;
        case EjectKind::unasked:
            line = who + " has been ejected. Ban no " + count;
            break;
        case EjectKind::time_ban:
        case EjectKind::word_ban:
            // Said when it was asked for.
            break;
    }
    // The history needs an outcome even when the room hears nothing: a time ban of 5 gives "banned
    // for 5 mins", a word ban "banned".
    const std::string outcome = !line.empty() ? line
                                : asked.kind == EjectKind::time_ban
                                    ? "banned for " + std::to_string(asked.minutes) + " mins"
                                    : "banned";
    events_->moderated({.who = asked.asked_by, .what = what, .target = name, .outcome = outcome});
    if (!line.empty()) p_.chat.queue_chat_line(std::move(line));
}

void EjectOutcomes::eject_failed(std::string_view name, std::string_view reason) {
    const PendingEject asked = p_.requests.take_pending_eject().value_or(PendingEject{});
    std::string line =
        "Ejecting of " + std::string(name) + " failed due to error: " + std::string(reason);
    const std::string what = "eject failed: " + std::string(reason);
    // Must come before the chat call, which moves the line away.
    events_->moderated({.who = asked.asked_by, .what = what, .target = name, .outcome = line});
    p_.chat.queue_chat_line(std::move(line));
    p_.moderation.remove_banned_name(name);
}

// Dropping the pending eject keeps a later answer from being read with this one's kind and
// minutes.
void EjectOutcomes::eject_unreadable() { p_.requests.take_pending_eject(); }

}  // namespace tovi
