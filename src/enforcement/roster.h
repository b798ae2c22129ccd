#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ports/ports.h"

namespace tovi {

struct InterpreterState;
class ModerationState;
class ChatLines;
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
        ChatLines& chat;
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

    // The people list, while the interpreter's roster listing flag is set: every name
    // joins silently; at the list's end the listing ends and the rest of the text goes
    // to parse_room_sections.
    void parse_people_list(std::string_view hex, std::string_view room_stream);
    // What follows the people list: announces the build, reads the section code and
    // looks for the banned list's first item, in this text or in later payloads
    // (section_flag), then reads the list from there.
    void parse_room_sections(std::string_view hex, std::string_view room_stream);
    // The banned list, while banned_list_flag is set: every name with the tag "b".
    // A payload with which parse_room_sections started the list has been read
    // already and is not to be offered here again.
    void parse_ejected_list(std::string_view hex, std::string_view room_stream);

private:
    // An item the parser cannot read: shown to the operator, dumped in the room view.
    void report_unknown_item(std::string_view rest);
    // Reads the banned list from its first item (the cut `first`, which is parts[index])
    // through the parts after it, until the list ends.
    void read_banned_list(const std::vector<std::string_view>& parts, std::size_t index,
                          std::string_view first, std::string_view room_stream);

    Parts p_;
};

}  // namespace tovi
