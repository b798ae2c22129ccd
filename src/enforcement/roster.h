#pragma once

#include <string>
#include <string_view>

#include "core/ports.h"

namespace tovi {

struct InterpreterState;
class ModerationState;
class ChatQueue;
class RoomView;

// Receives the names of the room's people list (silent joins).
class JoinSink {
public:
    virtual ~JoinSink() = default;
    virtual void user_joined(std::string_view hex_name, bool complete, bool silent) = 0;
};

// The start position (1-based) of the first list item in a hex text: the smallest
// position of "0B0C", "8C" or "2B", not aligned to bytes; 0 when none occurs.
std::size_t find_first_item(std::string_view hex);

// Reads the room's people list and its banned list out of the frames that follow
// the room's chat form, across frames and across names split between frames.
class RosterParser {
public:
    struct Parts {
        InterpreterState& interpreter;  // roster listing flag and roster text
        ModerationState& moderation;
        ChatQueue& chat;
        RoomView& room;
        Dialogs& dialogs;
        JoinSink& joins;
    };
    explicit RosterParser(Parts parts) : p_(parts) {}

    bool section_flag = false;
    bool banned_list_flag = false;
    bool banned_list_expected = false;
    std::string held_section_text;

    void room_entered();  // section and banned-list flags cleared, held text emptied
    void room_form();     // banned-list expected flag cleared

    void parse_people_list(std::string_view hex, std::string_view room_stream);
    void parse_room_sections(std::string_view hex, std::string_view room_stream);
    void parse_ejected_list(std::string_view hex, std::string_view room_stream);

private:
    Parts p_;
};

}  // namespace tovi
