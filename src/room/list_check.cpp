/*
 * Puts into words what the ban lists do or would do. auto_ban_reach tries a proposed entry against
 * the roster and fills an EntryReach, which reach_question and reach_refusal turn into text.
 * list_verdict instead asks the moderation state which entries of its present lists hit a text.
 */
#include "room/list_check.h"

#include <unordered_set>

#include "room/list_matcher.h"
#include "room/moderation_state.h"

namespace tovi {

namespace {

// An entry as an answer names it: a settings file may hold one of any length,
// and the answer must stay one line the room can be sent.
std::string named(std::string_view entry) {
    // 24 bytes stand whole; 25 are cut to 24 and "...", 27 in all.
    constexpr std::size_t kMost = 24;
    if (entry.size() <= kMost) return std::string(entry);
    return std::string(entry.substr(0, kMost)) + "...";
}

std::string why(MatchMode mode, bool folded) {
    return " (" + std::string(mode_info(mode).caption) + (folded ? ", folded" : "") + ")";
}

std::string people(const EntryReach& r) {
    return std::to_string(r.hit) + " of the " + std::to_string(r.people) + " people";
}

}  // namespace

EntryReach auto_ban_reach(const ModerationState& m, std::string_view entry, MatchMode mode) {
    EntryReach r;
    std::string key;
    for (char c : entry) {
        if (c != ' ') key.push_back(c);
    }
    // Spaces are dropped first because ListMatcher drops them too, so " * " counts as "*". In the
    // word modes the matcher strips the "*" from a name entry, which leaves no word and hits
    // nobody.
    r.every_name = mode == MatchMode::anywhere && key == "*";
    r.people = m.users().size();
    // A list of this one entry goes through ListMatcher, so its mode and the list's folding count
    // here as they do in any other match.
    KeyedList one;
    one.push_back(std::string(entry), mode);
    const ListMatcher matcher(MatchSubject::name, one, m.folds(RoomList::autoban));
    // The immune keys are gathered once, so each name costs one hash lookup instead of a walk
    // through the immune list.
    std::unordered_set<std::string> immune;
    for (std::size_t i = 0; i < m.immune().size(); ++i) immune.emplace(m.immune().key(i));
    for (const std::string& name : m.users()) {
        // An immune name is left out of `hit` but still counts in `people`.
        if (immune.count(screen_name_key(name)) || !matcher.first_hit(name)) continue;
        ++r.hit;
        // `hit` goes on counting after three names are held, which is how reach_question knows
        // that there are more.
        if (r.first.size() < 3) r.first.push_back(name);
    }
    return r;
}

std::string reach_question(std::string_view entry, const EntryReach& r) {
    std::string text;
    text.append("\"").append(named(entry)).append("\"");
    if (r.every_name) {
        text.append(" hits every name: whoever joins or speaks would be ejected");
        if (r.people > 0) text.append(", ").append(people(r)).append(" here now");
    } else {
        text.append(" would hit ").append(people(r)).append(" in the room now");
    }
    if (!r.first.empty()) {
        text.append(" (");
        for (std::size_t i = 0; i < r.first.size(); ++i) {
            if (i) text.append(", ");
            text.append(named(r.first[i]));
        }
        // Five hit with three named ends in ", ...)"; two hit and both named ends in ")".
        text.append(r.hit > r.first.size() ? ", ...)" : ")");
    }
    return text.append(". Add it to the auto-ban list anyway?");
}

std::string reach_refusal(std::string_view entry, const EntryReach& r) {
    std::string text = named(entry);
    if (r.every_name) {
        text.append(" would hit every name");
    } else {
        text.append(" would hit ").append(people(r)).append(" here");
    }
    return text.append(", not added to auto ban");
}

std::string list_verdict(const ModerationState& m, std::string_view text) {
    // Holds at most two parts, one for the text as a name and one for it as a line.
    std::vector<std::string> parts;
    const bool ab_folds = m.folds(RoomList::autoban);
    if (const auto i = m.auto_ban_hit(text)) {
        std::string part = named(m.auto_ban()[*i]) + why(m.auto_ban().mode(*i), ab_folds);
        if (m.is_immune(text)) {
            part += " matches the name, but it is immune";
        } else {
            part += " would hit the name";
            if (m.disabled(Switch::autoban)) part += ", but auto-ban is off";
        }
        parts.push_back(std::move(part));
    }
    const bool aw_folds = m.folds(RoomList::words);
    if (const auto i = m.word_ban_hit(text)) {
        std::string part =
            named(m.words()[*i]) + why(m.words().mode(*i), aw_folds) + " would hit the line";
        if (m.disabled(Switch::wordban)) part += ", but word ban is off";
        parts.push_back(std::move(part));
    } else if (const auto spared = m.word_ban_spared(text)) {
        parts.push_back(named(m.words()[*spared]) + why(m.words().mode(*spared), aw_folds) +
                        " would hit the line but for an allowed word");
    }
    if (parts.empty()) return "nothing would act";
    std::string out = parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i) out += "; " + parts[i];
    return out;
}

std::string shown_entry(std::string_view entry, MatchMode mode) {
    if (mode == MatchMode::anywhere) return std::string(entry);
    return std::string(entry) + "  (" + std::string(mode_info(mode).caption) + ")";
}

}  // namespace tovi
