#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "policy/questions.h"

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

    // Where the reading of the room's description stands.
    enum class Phase {
        idle,                  // between descriptions: no payload is the roster's
        capturing,             // roster_capture: the payloads after the form are kept
        listing,               // roster_listing: the people list is being read
        awaiting_banned_list,  // the sections said a banned list follows; its first item
                               // is looked for in the payloads to come
        reading_banned_list,   // the banned list is being read
    };
    static constexpr std::size_t kPhaseCount = 5;
    // What moves the reading on.
    enum class Event {
        room_entered,         // a room was entered (a people list under way goes on)
        form,                 // the room's form: the description starts again
        captured,             // the last payload of the capture came
        list_found,           // the people list's first item: the listing starts
        list_ended,           // the people list's end mark
        banned_list_awaited,  // the sections announce a banned list not yet seen
        banned_list_found,    // its first item
        banned_list_ended,    // its end mark
        sections_ended,       // the sections say no banned list follows
    };
    static constexpr std::size_t kEventCount = 9;
    // Where an event takes a phase; none: it means nothing there. A pair the table
    // does not name is not `known`.
    struct Move {
        bool known = false;
        std::optional<Phase> to;
    };
    static Move move(Phase from, Event event);

    Phase phase() const { return phase_; }
    const std::string& captured_text() const { return captured_text_; }
    int captured_payloads() const { return captured_payloads_; }
    // A piece of the sections too short to read, kept for the next payload.
    const std::string& held_section_text() const { return held_section_text_; }

    // A room was entered: the capture and the section and banned-list reading
    // start afresh (a people list under way goes on).
    void room_entered();
    // A payload of the room's stream; whether it was part of the room's
    // description (its form, a captured payload, the people list).
    bool room_payload(std::string_view payload, std::string_view room_stream);

    // The people list from its first item, as the capture cuts it: the listing
    // begins and the text is read.
    void read_people_list(std::string_view cut, std::string_view room_stream);
    // The people list, while listing: every name joins silently; at the list's end
    // the listing ends and the rest of the text goes to parse_room_sections.
    void parse_people_list(std::string_view hex, std::string_view room_stream);
    // What follows the people list: announces the build, reads the section code and
    // looks for the banned list's first item, in this text or in later payloads
    // (awaiting_banned_list), then reads the list from there.
    void parse_room_sections(std::string_view hex, std::string_view room_stream);
    // The banned list, while it is being read: every name tagged as a ban.
    // A payload with which parse_room_sections started the list has been read
    // already and is not to be offered here again.
    void parse_ejected_list(std::string_view hex, std::string_view room_stream);

private:
    // The one change of the phase, by the table.
    void transition(Event event);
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
    Phase phase_ = Phase::idle;
    std::string captured_text_;  // roster_text
    int captured_payloads_ = 0;  // roster_frame_count
    std::string held_section_text_;
};

}  // namespace tovi
