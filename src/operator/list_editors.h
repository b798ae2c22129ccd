#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "policy/questions.h"
#include "room/keyed_list.h"
#include "room/moderation_history.h"
#include "room/moderation_state.h"

namespace tovi {

class ChatLines;

// What tells the three editors apart.
struct RoomListInfo {
    RoomList id;
    std::string_view prompt;          // the input box's prompt
    std::string_view title;           // and its title
    std::size_t shortest_key;         // characters left once the spaces are removed
    std::string_view added_suffix;    // said after the entry when it is added
    std::string_view removed_suffix;  // and when it is removed
    std::string_view added_event;     // the history's name of each:
    std::string_view removed_event;   // as the room's commands are named
    std::string_view counted_as;      // lbl_autoban, ...: before the count
};

// In RoomList order.
const std::array<RoomListInfo, kRoomListCount>& room_list_table();
inline const RoomListInfo& room_list_info(RoomList l) { return room_list_table()[index_of(l)]; }

// The "AutoBan / Imm" page: one editor per list, alike but for the values above.
class ListEditors {
public:
    struct Parts {
        ModerationState& moderation;
        ChatLines& chat;
        Questions& questions;
    };
    explicit ListEditors(Parts parts) : p_(parts) {}
    // Where the window's edits of the lists are reported.
    void set_events(ModerationEvents& events) { events_ = &events; }

    // cmd_ab_add, cmd_word_add, cmd_add_imm: the entry typed is checked against the
    // list as it is when the operator has typed it.
    void add_click(RoomList list);
    void remove_click(RoomList list);  // cmd_ab_remove, cmd_word_remove, cmd_imm_remove
    // The operator picked an entry (none clears the selection).
    void select(RoomList list, std::optional<std::size_t> index);
    // The selected entry, while it still names the entry that was selected: a
    // command or a load that moved or removed it leaves nothing selected, so
    // Remove never takes an entry the operator did not pick.
    std::optional<std::size_t> selected(RoomList list) const;

    const std::vector<std::string>& entries(RoomList list) const;
    std::string counter(RoomList list) const;  // "AutoBan: 3", ...

private:
    void add_typed(RoomList list, const std::string& text);

    struct Selection {
        std::size_t index;
        std::string entry;
    };

    Parts p_;
    ModerationEvents* events_ = &ModerationEvents::none();
    std::array<std::optional<Selection>, kRoomListCount> selected_;
    Lifetime life_;  // its questions' scope: their answers go nowhere once it is gone
};

}  // namespace tovi
