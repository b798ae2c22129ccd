#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ports.h"

namespace tovi {

class ModerationState;
class ChatQueue;

// The three room lists of the "AutoBan / Imm" page.
enum class RoomList { autoban, words, imm };
inline constexpr std::size_t kRoomListCount = 3;

// The "AutoBan / Imm" page: one editor per list, alike but for a few values.
class ListEditors {
public:
    struct Parts {
        ModerationState& moderation;
        ChatQueue& chat;
        Dialogs& dialogs;
    };
    explicit ListEditors(Parts parts) : p_(parts) {}

    void add_click(RoomList list);     // cmd_ab_add, cmd_word_add, cmd_add_imm
    void remove_click(RoomList list);  // cmd_ab_remove, cmd_word_remove, cmd_imm_remove
    void select(RoomList list, std::optional<std::size_t> index);
    std::optional<std::size_t> selected(RoomList list) const;

    const std::vector<std::string>& entries(RoomList list) const;
    std::string counter(RoomList list) const;  // "AutoBan: 3", ...

private:
    Parts p_;
    std::array<std::optional<std::size_t>, kRoomListCount> selected_;
};

}  // namespace tovi
