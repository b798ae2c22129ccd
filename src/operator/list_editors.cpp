/*
 * Runs the list editors on one set of code, with their differences in a table indexed by list. An
 * entry typed is checked for length, for being there already and, on the auto-ban list with entry
 * checks on, for how many names it would reach, before add_entry() stores and reports it. The
 * lists live in the moderation state and can change while a dialog is open or a row is selected,
 * so the code looks at them again at the moment it acts.
 */
#include "operator/list_editors.h"

#include "operator/captions.h"
#include "policy/limits.h"
#include "room/chat_lines.h"
#include "room/list_check.h"
#include "room/moderation_state.h"

namespace tovi {

// The rows must stay in RoomList order: room_list_info() picks one by position without looking at
// its id, so a misplaced row would give a list another's prompts and limits.
const std::array<RoomListInfo, kRoomListCount>& room_list_table() {
    static const std::array<RoomListInfo, kRoomListCount> table{{
        {RoomList::autoban, "Enter user to add to autoban", "Autoban", 2, " added to autoban",
         " removed from autoban", "ab", "ub", "AutoBan: "},
        {RoomList::words, "Enter word to add to wordban", "Wordban", 3, " added to wordban",
         " removed from wordban", "akw", "rkw", "Wordban: "},
        {RoomList::imm, "Enter user to add to immune list", "Immune", 2, " now immune",
         " removed from immune list", "imm", "unimm", "Immune: "},
        {RoomList::allow, "Enter a word the word ban never counts", "Allowed words", 3,
         " added to allowed words", " removed from allowed words", "allow", "unallow", "Allowed: "},
    }};
    return table;
}

const std::vector<std::string>& ListEditors::entries(RoomList list) const {
    return p_.moderation.list(list).entries();
}

std::string ListEditors::counter(RoomList list) const { return list_caption(p_.moderation, list); }

void ListEditors::add_click(RoomList list) {
    const RoomListInfo& info = room_list_info(list);
    p_.questions.ask_text(life_.scope(), std::string(info.prompt), std::string(info.title),
                          [this, list](const std::string& text) { add_typed(list, text); });
}

void ListEditors::add_typed(RoomList list, const std::string& text) {
    const RoomListInfo& info = room_list_info(list);
    // Cancel gives empty text, which the length check refuses like any short entry.
    const std::string key = screen_name_key(text);
    // The mode is taken once the text has been typed, and handed on with it, so a choice made
    // while the warning is open does not change this entry.
    const MatchMode mode = add_mode(list);
    const bool checked = list == RoomList::autoban && p_.moderation.entry_checks();
    // "*" alone is too short for the list, but it is what a hurried operator
    // types: with the entry checks he is told what it does, and may still have it.
    const bool every_name = checked && mode == MatchMode::anywhere && key == "*";
    // The key is measured, not the text: "a b" has two characters without its space, enough for
    // the auto-ban list but not for the word list, which wants three.
    if (key.size() < info.shortest_key && !every_name) return;
    // Already there in any spacing or letter case.
    if (p_.moderation.list(list).find_key(key)) return;
    if (checked) {
        const EntryReach reach = auto_ban_reach(p_.moderation, text, mode);
        // Only an entry with a broad reach is asked about; the others fall through and are added
        // at once.
        if (broad(reach)) {
            p_.questions.ask_yes_no(
                life_.scope(), reach_question(text, reach), std::string(info.title), Icon::Warning,
                [this, list, text, mode](bool yes) {
                    // The list as it is by now: the room may have
                    // added the entry meanwhile.
                    if (!yes || p_.moderation.list(list).find_key(screen_name_key(text))) return;
                    add_entry(list, text, mode);
                });
            return;
        }
    }
    add_entry(list, text, mode);
}

// The last step of both ways in, with and without a warning. It checks nothing itself, so callers
// must have looked for a duplicate first.
void ListEditors::add_entry(RoomList list, const std::string& text, MatchMode mode) {
    const RoomListInfo& info = room_list_info(list);
    // Kept as typed; a leading "*" on an auto-ban entry makes it a wildcard.
    p_.moderation.append_entry(list, text, mode);
    std::string line = text + std::string(info.added_suffix);
    if (mode != MatchMode::anywhere) line += " (" + std::string(mode_info(mode).caption) + ")";
    // The event copies the line, so it has to come before the line is moved into the chat queue.
    events_->moderated(
        {.who = "operator", .what = info.added_event, .target = text, .outcome = line});
    p_.chat.queue_chat_line(std::move(line));
}

void ListEditors::remove_click(RoomList list) {
    // selected() compares the entry's text as well as its place, so the index is valid here and
    // still names the entry picked.
    const auto index = selected(list);
    if (!index) return;
    const KeyedList& entries = p_.moderation.list(list);
    const RoomListInfo& info = room_list_info(list);
    // The line and the event are made before the removal, since the index would afterwards name
    // the next entry or none.
    std::string line = entries[*index] + std::string(info.removed_suffix);
    events_->moderated({.who = "operator",
                        .what = info.removed_event,
                        .target = entries[*index],
                        .outcome = line});
    p_.chat.queue_chat_line(std::move(line));
    p_.moderation.remove_entry_at(list, *index);
    // entries refers to the live list, so its size is already the new one. The last entry is
    // selected next: with three left, index 2. An empty list must give none, as 0 - 1 would wrap
    // round.
    select(list, entries.empty() ? std::nullopt : std::optional<std::size_t>(entries.size() - 1));
}

void ListEditors::select(RoomList list, std::optional<std::size_t> index) {
    const std::vector<std::string>& shown = entries(list);
    auto& selection = selected_[index_of(list)];
    if (index && *index < shown.size()) {
        // The text is kept beside the index so that selected() can notice when the list has moved
        // under it.
        selection = Selection{*index, shown[*index]};
    } else {
        selection.reset();
    }
}

std::optional<std::size_t> ListEditors::selected(RoomList list) const {
    const auto& selection = selected_[index_of(list)];
    const std::vector<std::string>& shown = entries(list);
    // If "bob" was picked at index 1 and the entry before it is removed, index 1 holds another
    // name or nothing, and the selection counts as none.
    if (!selection || selection->index >= shown.size() ||
        shown[selection->index] != selection->entry) {
        return std::nullopt;
    }
    return selection->index;
}

}  // namespace tovi

namespace tovi {

const std::vector<std::string>& ListEditors::rows(RoomList list) const {
    Rows& r = rows_[index_of(list)];
    const ModerationState& m = p_.moderation;
    // The rows are rebuilt only when the list's revision has changed. The stored revision starts
    // out empty, which equals no number, so the first call builds them. The reference returned is
    // to this cache, and a later call may refill it.
    if (r.revision != m.revision(list)) {
        const KeyedList& entries = m.list(list);
        r.rows.clear();
        r.rows.reserve(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
            r.rows.push_back(shown_entry(entries[i], entries.mode(i)));
        r.revision = m.revision(list);
    }
    return r.rows;
}

void ListEditors::choose_add_mode(RoomList list, MatchMode mode) {
    // The immune and allow lists have no modes.
    if (list == RoomList::autoban || list == RoomList::words) add_modes_[index_of(list)] = mode;
}

void ListEditors::set_folding(RoomList list, bool fold) { p_.moderation.set_folding(list, fold); }

void ListEditors::set_entry_checks(bool on) { p_.moderation.set_entry_checks(on); }

void ListEditors::set_test_text(std::string text) {
    // No name or line is longer than a chat line; a longer paste is cut there.
    if (text.size() > limits::kMaxChatText) text.resize(limits::kMaxChatText);
    test_text_ = std::move(text);
}

std::string ListEditors::test_result() const {
    if (test_text_.empty()) return {};
    return list_verdict(p_.moderation, test_text_);
}

}  // namespace tovi
