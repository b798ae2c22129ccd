#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ports/questions.h"

namespace tovi {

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

// The room's roster, read in one place: after the room's chat form it captures
// five payloads of the room's stream, cuts the people list out of them and reads
// it, then the room's sections and the banned list, across payloads and across
// names split between them. The interpreter hands it the room's payloads.
class Roster {
public:
    struct Parts {
        ModerationState& moderation;
        ChatLines& chat;
        RoomView& room;
        Questions& questions;
        JoinSink& joins;
    };
    explicit Roster(Parts parts) : p_(parts) {}

    // The capture of the payloads after the form.
    bool capturing = false;     // roster_capture
    std::string captured_text;  // roster_text
    int captured_payloads = 0;  // roster_frame_count
    // The people list is being read (roster_listing).
    bool listing = false;
    // What follows it.
    bool section_flag = false;
    bool banned_list_flag = false;
    bool banned_list_expected = false;
    std::string held_section_text;

    // A room was entered: the capture and the section and banned-list reading
    // start afresh (a people list under way goes on).
    void room_entered();
    // A payload of the room's stream; whether it was part of the room's
    // description (its form, a captured payload, the people list).
    bool room_payload(std::string_view payload, std::string_view room_stream);

    // The people list, while listing: every name joins silently; at the list's end
    // the listing ends and the rest of the text goes to parse_room_sections.
    void parse_people_list(std::string_view hex, std::string_view room_stream);
    // What follows the people list: announces the build, reads the section code and
    // looks for the banned list's first item, in this text or in later payloads
    // (section_flag), then reads the list from there.
    void parse_room_sections(std::string_view hex, std::string_view room_stream);
    // The banned list, while banned_list_flag is set: every name tagged as a ban.
    // A payload with which parse_room_sections started the list has been read
    // already and is not to be offered here again.
    void parse_ejected_list(std::string_view hex, std::string_view room_stream);

private:
    // The room's form: the roster and the banned list are read in again.
    void room_form();
    // The fifth captured payload: the people list is cut out and read.
    void capture_complete(std::string_view room_stream);
    // An item the parser cannot read: shown to the operator (one box however many
    // come), dumped in the room view.
    void report_unknown_item(std::string_view rest);
    // Reads the banned list from its first item (the cut `first`, which is parts[index])
    // through the parts after it, until the list ends.
    void read_banned_list(const std::vector<std::string_view>& parts, std::size_t index,
                          std::string_view first, std::string_view room_stream);

    Parts p_;
};

}  // namespace tovi
