#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "room/match_mode.h"

namespace tovi {

class ModerationState;

// Whom an auto-ban entry would hit in the room now.
struct EntryReach {
    bool every_name = false;         // "*" alone: whoever joins or speaks
    std::size_t hit = 0;             // the people here it would eject (never the immune)
    std::size_t people = 0;          // the people here
    std::vector<std::string> first;  // up to three of them, in the roster's order
};

// Worth a question before it goes live: every name, or more than a quarter of the
// room. One person is what an entry is for, however small the room.
inline bool broad(const EntryReach& r) {
    return r.every_name || (r.hit >= 2 && r.hit * 4 > r.people);
}

// The entry with its mode and the auto-ban's folding, against the roster.
EntryReach auto_ban_reach(const ModerationState& m, std::string_view entry, MatchMode mode);

// The window's question before such an entry is added, and the room's refusal.
std::string reach_question(std::string_view entry, const EntryReach& reach);
std::string reach_refusal(std::string_view entry, const EntryReach& reach);

// What the lists would do to a text taken both as a name and as a line: which
// entry would hit it and why (its mode, the list's folding), or "nothing would
// act". One line, short enough to be said in the room: the "AutoBan / Imm"
// page's Test field and the ops' check command answer with it.
std::string list_verdict(const ModerationState& m, std::string_view text);

// How an entry stands in its list on the page: as entered, and its mode when it
// is not "anywhere".
std::string shown_entry(std::string_view entry, MatchMode mode);

}  // namespace tovi
