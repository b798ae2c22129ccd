#include "enforcement/join_leave.h"

#include <algorithm>

#include "protocol/requests.h"
#include "relay/hex_packet.h"
#include "room/auto_ban.h"
#include "room/ban_pause.h"
#include "room/chat_lines.h"
#include "room/moderation_state.h"
#include "room/room_options.h"
#include "room/room_view.h"

namespace tovi {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One minute off a time ban's tag. Worked on the digits themselves, so that no
// tag is too long to count down.
struct Countdown {
    enum Outcome { not_minutes, counted, run_out } outcome;
    std::string tag;  // counted: the minutes left
};

Countdown count_down(std::string_view tag) {
    // A time typed with a plus sign ("+5") is a number all the same.
    if (tag.size() > 1 && tag.front() == '+') tag.remove_prefix(1);
    if (tag.empty() || !std::all_of(tag.begin(), tag.end(), is_digit)) {
        return {Countdown::not_minutes, {}};
    }
    const std::size_t first = tag.find_first_not_of('0');
    if (first == std::string_view::npos) return {Countdown::run_out, {}};
    std::string m(tag.substr(first));
    if (m == "1") return {Countdown::run_out, {}};
    // m is at least 2 and has no leading zero, so the borrow stops inside it.
    std::size_t i = m.size() - 1;
    while (m[i] == '0') {
        m[i--] = '9';
    }
    --m[i];
    if (m.front() == '0') m.erase(0, 1);  // 10 became 09
    return {Countdown::counted, std::move(m)};
}

// An empty tag, or one of the kind letters: not a time ban.
bool never_expires(std::string_view tag) {
    return tag.empty() || std::string_view("abknw").find(tag.front()) != std::string_view::npos;
}

}  // namespace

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

    if (p_.room.show_chat_text) p_.room.append(name + " has joined the room\r\n");
    if (auto_ban_may_eject(state, p_.pause, name)) schedule_auto_ban(state, p_.timers, name);
}

void JoinLeave::user_left(std::string_view hex_name) {
    ModerationState& state = p_.moderation;
    const std::string name = clean_name(bytes_from_hex(hex_name));
    if (screen_name_key(name).empty()) return;
    state.remove_user(name);
    if (p_.room.show_chat_text) p_.room.append(name + " has left the room\r\n");
    if (p_.options.auto_owner && state.lst_users.size() == 1) {
        p_.requests.send_leave_chat();
        p_.timers.start(TimerId::autoowner);
    }
}

void JoinLeave::tick_autoban() {
    // A new client connection forgets the name; an empty eject would only start a pause.
    const std::string& name = p_.moderation.auto_ban_name;
    if (name.empty()) return;
    events_->moderated({.who = "auto-ban",
                        .what = "eject sent",
                        .target = name,
                        .outcome = "",
                        .sends_eject = true});
    p_.requests.send_eject(name, "a");
}

void JoinLeave::tick_autoowner() {
    p_.requests.send_join_room(p_.options.room);
    p_.options.auto_owner = false;
}

void JoinLeave::tick_ban_check() {
    if (countdown_mark_) {
        BannedNames& banned = p_.moderation.lst_ejected;
        for (auto at = banned.begin(); at != banned.end();) {
            if (never_expires(at->tag)) {
                ++at;
                continue;
            }
            Countdown c = count_down(at->tag);
            if (c.outcome == Countdown::not_minutes) {
                ++at;  // not a tag this program writes: left as it is
                continue;
            }
            if (c.outcome == Countdown::counted) {
                banned.set_tag(at++, std::move(c.tag));
                continue;
            }
            const std::string name = at->name;
            // Removed where it stands: a cut name would not find itself by what was kept.
            at = banned.erase(at);
            p_.requests.send_unban(name);
            std::string line = "Time ban for " + name + " has passed user unbanned";
            events_->moderated({.who = "time-ban expiry",
                                .what = "time ban lifted",
                                .target = name,
                                .outcome = line});
            p_.chat.queue_chat_line(std::move(line));
        }
    }
    if (++tick_counter_ > 60) {
        countdown_mark_ = true;
        tick_counter_ = 0;
    } else {
        countdown_mark_ = false;
    }
}

}  // namespace tovi
