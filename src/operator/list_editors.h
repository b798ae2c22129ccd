#pragma once

#include <array>
#include <cstdint>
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

// The "AutoBan / Imm" page: one editor per list, alike but for the values above;
// the match mode the next auto-ban or word-ban entry takes, the lists' folding and
// the entry checks; and the Test field, which says what the lists would do to a
// name or a line.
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
    // The rows the page shows: each entry, with its mode beside it when it is not
    // "anywhere".
    const std::vector<std::string>& rows(RoomList list) const;
    std::string counter(RoomList list) const;  // "AutoBan: 3", ...

    // The mode the next entry added to the auto-ban or word-ban list takes
    // (cmb_ab_mode, cmb_word_mode); "anywhere" until another is chosen.
    MatchMode add_mode(RoomList list) const { return add_modes_[index_of(list)]; }
    void choose_add_mode(RoomList list, MatchMode mode);
    // chk_ab_fold, chk_word_fold: whether the list folds look-alikes.
    void set_folding(RoomList list, bool fold);
    // chk_entry_checks (ModerationState::entry_checks).
    void set_entry_checks(bool on);

    // txt_test: a name or a line typed there, and what the lists would do to it
    // (empty while nothing is typed).
    void set_test_text(std::string text);
    const std::string& test_text() const { return test_text_; }
    std::string test_result() const;

private:
    void add_typed(RoomList list, const std::string& text);
    void add_entry(RoomList list, const std::string& text, MatchMode mode);

    struct Selection {
        std::size_t index;
        std::string entry;
    };

    Parts p_;
    ModerationEvents* events_ = &ModerationEvents::none();
    std::array<std::optional<Selection>, kRoomListCount> selected_;
    std::array<MatchMode, kRoomListCount> add_modes_{};
    struct Rows {
        std::optional<std::uint64_t> revision;
        std::vector<std::string> rows;
    };
    mutable std::array<Rows, kRoomListCount> rows_;
    std::string test_text_;
    Lifetime life_;  // its questions' scope: their answers go nowhere once it is gone
};

}  // namespace tovi
