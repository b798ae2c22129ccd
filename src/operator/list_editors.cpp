#include "operator/list_editors.h"

#include "operator/captions.h"
#include "room/chat_lines.h"
#include "room/moderation_state.h"

namespace tovi {

const std::array<RoomListInfo, kRoomListCount>& room_list_table() {
    static const std::array<RoomListInfo, kRoomListCount> table{{
        {RoomList::autoban, "Enter user to add to autoban", "Autoban", 2, " added to autoban",
         " removed from autoban", "ab", "ub", "AutoBan: "},
        {RoomList::words, "Enter word to add to wordban", "Wordban", 3, " added to wordban",
         " removed from wordban", "akw", "rkw", "Wordban: "},
        {RoomList::imm, "Enter user to add to immune list", "Immune", 2, " now immune",
         " removed from immune list", "imm", "unimm", "Immune: "},
    }};
    return table;
}

const std::vector<std::string>& ListEditors::entries(RoomList list) const {
    return p_.moderation.list(list).entries();
}

std::string ListEditors::counter(RoomList list) const {
    return list_caption(p_.moderation, list);
}

void ListEditors::add_click(RoomList list) {
    const RoomListInfo& info = room_list_info(list);
    p_.questions.ask_text(life_.scope(), std::string(info.prompt), std::string(info.title),
                          [this, list](const std::string& text) { add_typed(list, text); });
}

void ListEditors::add_typed(RoomList list, const std::string& text) {
    const RoomListInfo& info = room_list_info(list);
    // Cancel gives empty text, which the length check refuses like any short entry.
    const std::string key = screen_name_key(text);
    if (key.size() < info.shortest_key) return;
    // Already there in any spacing or letter case.
    if (p_.moderation.list(list).find_key(key)) return;
    // Kept as typed; a leading "*" on an auto-ban entry makes it a wildcard.
    p_.moderation.append_entry(list, text);
    std::string line = text + std::string(info.added_suffix);
    events_->moderated(
        {.who = "operator", .what = info.added_event, .target = text, .outcome = line});
    p_.chat.queue_chat_line(std::move(line));
}

void ListEditors::remove_click(RoomList list) {
    const auto index = selected(list);
    if (!index) return;
    const KeyedList& entries = p_.moderation.list(list);
    const RoomListInfo& info = room_list_info(list);
    std::string line = entries[*index] + std::string(info.removed_suffix);
    events_->moderated({.who = "operator",
                        .what = info.removed_event,
                        .target = entries[*index],
                        .outcome = line});
    p_.chat.queue_chat_line(std::move(line));
    p_.moderation.remove_entry_at(list, *index);
    select(list, entries.empty() ? std::nullopt : std::optional<std::size_t>(entries.size() - 1));
}

void ListEditors::select(RoomList list, std::optional<std::size_t> index) {
    const std::vector<std::string>& shown = entries(list);
    auto& selection = selected_[index_of(list)];
    if (index && *index < shown.size()) {
        selection = Selection{*index, shown[*index]};
    } else {
        selection.reset();
    }
}

std::optional<std::size_t> ListEditors::selected(RoomList list) const {
    const auto& selection = selected_[index_of(list)];
    const std::vector<std::string>& shown = entries(list);
    if (!selection || selection->index >= shown.size() ||
        shown[selection->index] != selection->entry) {
        return std::nullopt;
    }
    return selection->index;
}

}  // namespace tovi
