// What each command does once the shared checks have passed. Every action says
// at most one line and changes the state only when it succeeds.

#include <algorithm>

#include "guard/guard.h"
#include "moderation/command_table.h"
#include "protocol/requests.h"
#include "room/ban_pause.h"
#include "room/chat_lines.h"
#include "room/eject_queue.h"
#include "room/list_check.h"
#include "room/room_options.h"

namespace tovi::commands {

namespace {

constexpr std::string_view kNotFound = "user not found";

// The first roster entry whose key contains the fragment.
std::optional<std::string> in_room(const ModerationState& m, std::string_view fragment) {
    const auto i = m.users().find_containing(fragment);
    if (!i) return std::nullopt;
    return m.users()[*i];
}

// The ejecting commands and warn: the first in the room whose name holds the
// fragment, unless nobody does or that name is immune (each said in the room).
std::optional<std::string> target_in_room(const Call& call, std::string_view fragment,
                                          std::string_view immune_before,
                                          std::string_view immune_after) {
    const ModerationState& m = call.parts().moderation;
    auto name = in_room(m, fragment);
    if (!name) {
        call.say(std::string(kNotFound));
        return std::nullopt;
    }
    call.names(*name);
    if (m.is_immune(*name)) {
        call.say(std::string(immune_before) + *name + std::string(immune_after));
        return std::nullopt;
    }
    return name;
}

// op and imm take the room's spelling of a name when someone there matches.
std::string resolved(const ModerationState& m, const std::string& fragment) {
    return in_room(m, fragment).value_or(fragment);
}

// ab and akw: the entry as typed, with its mode, unless one with its key is
// listed already.
void add_listed(const Call& call, RoomList list, const Argument& a, std::string_view already,
                bool disabled, std::string_view added, std::string_view added_disabled) {
    ModerationState& m = call.parts().moderation;
    const std::string& entry = a.name;
    if (m.list(list).find_key(screen_name_key(entry))) {
        call.say(entry + std::string(already));
        return;
    }
    const MatchMode mode = a.mode.value_or(MatchMode::anywhere);
    if (list == RoomList::autoban && m.entry_checks()) {
        // Nobody is asked in the room: an entry that would empty it is refused.
        const EntryReach reach = auto_ban_reach(m, entry, mode);
        if (broad(reach)) {
            call.say(reach_refusal(entry, reach));
            return;
        }
    }
    m.append_entry(list, entry, mode);
    std::string line = entry + std::string(disabled ? added_disabled : added);
    if (mode != MatchMode::anywhere) line += " (" + std::string(mode_info(mode).caption) + ")";
    call.say(std::move(line));
}

// unimm, ub and rkw: the first entry that contains the fragment leaves the list.
void remove_listed(const Call& call, RoomList list, std::string_view fragment,
                   std::string_view not_found, std::string_view removed) {
    ModerationState& m = call.parts().moderation;
    const auto i = m.list(list).find_containing(fragment);
    if (!i) {
        call.say(std::string(not_found));
        return;
    }
    const std::string entry = m.list(list)[*i];
    call.names(entry);
    m.remove_entry_at(list, *i);
    call.say(entry + std::string(removed));
}

// The refusal of an eject while the back-off or the ban pause runs, in the
// command's order of the two.
std::optional<std::string> held_refusal(const ChatCommands::Parts& p, const EjectRule& e) {
    const BanPause& pause = p.pause;
    const auto paused = [&]() -> std::optional<std::string> {
        if (!pause.paused()) return std::nullopt;
        return std::string(e.paused_text) + std::to_string(pause.seconds_left()) +
               std::string(e.paused_closing);
    };
    const auto rated = [&]() -> std::optional<std::string> {
        if (!pause.backing_off()) return std::nullopt;
        return std::string(e.backoff_line);
    };
    if (e.pause_before_backoff) {
        if (auto r = paused()) return r;
        return rated();
    }
    if (auto r = rated()) return r;
    return paused();
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// An optional sign, then digits with at most one decimal point, at least one digit.
bool is_number(std::string_view t) {
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
    const auto points = std::count(t.begin(), t.end(), '.');
    const auto digits = std::count_if(t.begin(), t.end(), is_digit);
    return points <= 1 && digits >= 1 && static_cast<std::size_t>(points + digits) == t.size();
}

}  // namespace

std::optional<std::string> time_refusal(std::string_view time) {
    const std::string t(time);
    if (!is_number(time)) return t + " is not a valid number";
    if (time.find('.') != std::string_view::npos) return t + " cannot contain decimal points";
    const bool negative = time.front() == '-';
    std::string_view digits = time;
    if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
    // Compared as digits, so that no length of number overflows.
    const std::size_t first = digits.find_first_not_of('0');
    digits = first == std::string_view::npos ? std::string_view() : digits.substr(first);
    if (negative || digits.empty()) return t + " must be higer than zero";
    int value = 0;
    for (char c : digits.substr(0, 4)) value = value * 10 + (c - '0');
    if (digits.size() > 3 || value > 800) return t + " must be under 800 mins";
    return std::nullopt;
}

int time_minutes(std::string_view time) {
    int value = 0;
    for (char c : time) {
        if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    }
    return value;
}

void help(const Call& call, const Command&, const Argument&) {
    std::string line =
        call.parts().pause.backing_off()
            ? "help- imm[sn], unimm[sn], op[sn], deop[sn], <s>ban[sn]</s>, unban[sn], "
              "<s>tban[sn,time], kick[sn]</s>, ab[sn], ub[sn], akw[kw], rkw[kw]"
            : "help- imm[sn], unimm[sn], op[sn], deop[sn], ban[sn], unban[sn], tban[sn,time], "
              "kick[sn], ab[sn], ub[sn], akw[kw], rkw[kw]";
    // The guard's commands are commands only while it is on.
    if (call.parts().guard.settings().enabled)
        line += ", warn[sn], strikes[sn], pardon[sn], shieldoff";
    call.say(std::move(line));
}

void op(const Call& call, const Command&, const Argument& a) {
    ModerationState& m = call.parts().moderation;
    std::string name = resolved(m, a.name);
    call.names(name);
    if (const auto i = m.find_op(name)) {
        call.say(m.ops()[*i].name + " is already on op list");
        return;
    }
    m.add_op(name);
    call.say(name + " has been op'd");
}

void deop(const Call& call, const Command&, const Argument& a) {
    ModerationState& m = call.parts().moderation;
    const auto i = m.find_op_by_fragment(a.name);
    if (!i) {
        call.say(std::string(kNotFound));
        return;
    }
    const std::string name = m.ops()[*i].name;
    call.names(name);
    m.remove_op_at(*i);
    call.say(name + " has been deop'd");
}

void imm(const Call& call, const Command&, const Argument& a) {
    ModerationState& m = call.parts().moderation;
    if (const auto i = m.immune().find_containing(a.name)) {
        call.names(m.immune()[*i]);
        call.say(m.immune()[*i] + " is already on immune list");
        return;
    }
    std::string name = resolved(m, a.name);
    call.names(name);
    m.append_entry(RoomList::imm, name);
    call.say(name + " has been immuned to ban");
}

void unimm(const Call& call, const Command&, const Argument& a) {
    remove_listed(call, RoomList::imm, a.name, kNotFound, " has been deimmuned to ban");
}

void eject(const Call& call, const Command& c, const Argument& a) {
    const EjectRule& e = *c.eject;
    if (auto r = held_refusal(call.parts(), e)) {
        call.say(std::move(*r));
        return;
    }
    const bool timed = e.kind == EjectKind::time_ban;
    if (timed) {
        if (auto r = time_refusal(a.time)) {
            call.say(std::move(*r));
            return;
        }
    }
    const auto name = target_in_room(call, a.name, e.immune_before, e.immune_after);
    if (!name) return;
    // Nothing holds ejects (the refusal above said so), so it leaves now.
    call.parts().ejects.request_eject(
        *name,
        {.kind = e.kind, .minutes = timed ? time_minutes(a.time) : 0, .asked_by = call.sender()},
        EjectPriority::op_command);
    call.report().sent_eject = true;
    if (timed) call.say(*name + " now banned for " + a.time + " mins");
}

void unban(const Call& call, const Command&, const Argument& a) {
    ModerationState& m = call.parts().moderation;
    const auto banned = m.banned().find_containing(a.name);
    if (banned == m.banned().end()) {
        call.say("user not found in banned list");
        return;
    }
    const std::string name = banned->name;
    call.names(name);
    // Removed where it stands: a cut name would not find itself by what was kept.
    m.erase_banned(banned);
    call.parts().requests.send_unban(name);
    call.say(name + " has been unbanned");
}

void ab(const Call& call, const Command&, const Argument& a) {
    ModerationState& m = call.parts().moderation;
    // Not looked up in the room and not ejected now: the entry acts when the name
    // next speaks or joins.
    add_listed(call, RoomList::autoban, a, " is already on auto ban",
               m.disabled(Switch::autoban), " added to auto ban",
               " added to auto ban, but auto ban is currently disabled");
}

void ub(const Call& call, const Command&, const Argument& a) {
    remove_listed(call, RoomList::autoban, a.name, "user not found in auto ban list",
                  " has been removed from auto ban");
}

void akw(const Call& call, const Command&, const Argument& a) {
    ModerationState& m = call.parts().moderation;
    add_listed(call, RoomList::words, a, " is already in word ban list",
               m.disabled(Switch::wordban), " added to word ban",
               " added to word ban but wont take effect because word ban is disabled");
}

namespace {

// strikes and pardon: the room's spelling of a name when someone there matches,
// else a name with points.
std::optional<std::string> in_room_or_counted(const Call& call, std::string_view fragment) {
    if (auto name = in_room(call.parts().moderation, fragment)) return name;
    if (const auto* e = call.parts().guard.ledger().find_containing(fragment)) return e->name;
    return std::nullopt;
}

}  // namespace

void warn(const Call& call, const Command&, const Argument& a) {
    const auto name = target_in_room(call, a.name, "Warn failed, ", " is imm'd");
    if (!name) return;
    call.say(call.parts().guard.warn(*name, call.sender()));
}

void strikes(const Call& call, const Command&, const Argument& a) {
    const auto name = in_room_or_counted(call, a.name);
    if (!name) {
        call.say(a.name + " has no points");
        return;
    }
    call.names(*name);
    call.say(call.parts().guard.strikes_line(*name));
}

void pardon(const Call& call, const Command&, const Argument& a) {
    const auto name = in_room_or_counted(call, a.name);
    if (name) call.names(*name);
    if (!name || !call.parts().guard.pardon(*name, call.sender())) {
        call.say(name.value_or(a.name) + " has no points");
        return;
    }
    call.say(*name + " has been pardoned");
}

void shield_off(const Call& call, const Command&, const Argument&) {
    // The guard says so in the room and writes the history's row.
    if (call.parts().guard.end_shield(call.sender())) {
        call.report().recorded = true;
        return;
    }
    call.say("The wave shield is not on");
}

void rkw(const Call& call, const Command&, const Argument& a) {
    remove_listed(call, RoomList::words, a.name, "Key word not found in word ban list",
                  " has been removed from word ban");
}

void check(const Call& call, const Command&, const Argument& a) {
    call.say(list_verdict(call.parts().moderation, a.name));
}

}  // namespace tovi::commands
