#include "enforcement/join_leave.h"

#include "protocol/requests.h"
#include "relay/hex_packet.h"
#include "room/auto_ban.h"
#include "room/ban_pause.h"
#include "room/chat_lines.h"
#include "room/eject_queue.h"
#include "room/moderation_state.h"
#include "room/room_options.h"
#include "room/room_view.h"

namespace tovi {

std::string clean_name(std::string name) {
    const std::size_t paren = name.find('(');
    // A "(" as first or second character would leave nothing: such a name is kept whole.
    if (paren == std::string::npos || paren < 2) return name;
    name.resize(paren - 1);
    return name;
}

void JoinLeave::user_joined(std::string_view hex_name, bool complete, bool silent) {
    ModerationState& state = p_.moderation;
    auto piece = state.take_name(hex_name, complete);
    if (!piece) return;
    const std::string name = clean_name(std::move(*piece));
    // A name with nothing to compare by is nobody: not listed, never ejected.
    if (screen_name_key(name).empty()) return;
    state.add_user(name);
    if (silent) return;

    if (p_.room.shows_chat_text()) p_.room.append(name + " has joined the room\r\n");
    if (auto_ban_may_eject(state, p_.ejects, name))
        schedule_auto_ban(state, p_.timers, p_.ejects, *events_, name);
    if (people_ && state.engine_enabled()) people_->person_joined(name);
}

void JoinLeave::user_left(std::string_view hex_name) {
    ModerationState& state = p_.moderation;
    const std::string name = clean_name(bytes_from_hex(hex_name));
    if (screen_name_key(name).empty()) return;
    state.remove_user(name);
    p_.ejects.user_left(name);
    if (people_) people_->person_left(name);
    if (p_.room.shows_chat_text()) p_.room.append(name + " has left the room\r\n");
    if (p_.options.option(RoomOption::auto_owner) && state.users().size() == 1) {
        p_.requests.send_leave_chat();
        p_.timers.start(TimerId::autoowner);
    }
}

void JoinLeave::tick_autoban() {
    // A new client connection forgets the name; an empty eject would only start a pause.
    const std::string& name = p_.moderation.auto_ban_name();
    if (name.empty()) return;
    // Through the queue: a pause that began since the name was found holds it too.
    eject_auto_banned(p_.ejects, *events_, name);
}

void JoinLeave::tick_autoowner() {
    p_.requests.send_join_room(p_.options.room());
    p_.options.set(RoomOption::auto_owner, false);
}

void JoinLeave::tick_ban_check() {
    if (countdown_mark_) {
        p_.moderation.count_down_time_bans([this](const std::string& name) {
            if (!p_.requests.send_unban(name)) return false;
            std::string line = "Time ban for " + name + " has passed user unbanned";
            events_->moderated({.who = "time-ban expiry",
                                .what = "time ban lifted",
                                .target = name,
                                .outcome = line});
            p_.chat.queue_chat_line(std::move(line));
            return true;
        });
    }
    if (++tick_counter_ > 60) {
        countdown_mark_ = true;
        tick_counter_ = 0;
    } else {
        countdown_mark_ = false;
    }
}

}  // namespace tovi
