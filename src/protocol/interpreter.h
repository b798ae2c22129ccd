#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ports/ports.h"
#include "protocol/interpreter_state.h"
#include "relay/framing.h"
#include "room/ban_pause.h"
#include "room/room_options.h"

namespace tovi {

class ModerationState;
class ChatLines;
class RoomView;
class RoomRequests;

// What the interpreter hands to the modules above it, as events only: chat
// lines, joins and leaves, the entry into a room and the payloads of the room's
// own stream (where the roster reads the room's description).
class RoomEvents {
public:
    virtual ~RoomEvents() = default;
    virtual void handle_chat_line(const std::string& sender, const std::string& line) = 0;
    virtual void user_joined(std::string_view hex_name, bool complete, bool silent) = 0;
    virtual void user_left(std::string_view hex_name) = 0;
    // A room was entered; its stream is followed from now on.
    virtual void room_entered() = 0;
    // A payload of the entered room's stream. True when it was part of the room's
    // description (its form, the roster), which ends its handling; false lets the
    // interpreter read it as a room event as well.
    virtual bool room_payload(std::string_view payload, std::string_view room_stream) = 0;
};

// The service's answers to the program's ejects, as the interpreter reads them;
// what follows from each is decided above it.
class EjectEvents {
public:
    virtual ~EjectEvents() = default;
    // The service ejected `name` (hex_name: the name field as it came).
    virtual void eject_confirmed(std::string_view name, std::string_view hex_name) = 0;
    virtual void eject_failed(std::string_view name, std::string_view reason) = 0;
    // A confirmation whose name could not be read: it answers the eject all the same.
    virtual void eject_unreadable() = 0;

    // A listener that does nothing, for an interpreter built without one.
    static EjectEvents& none();
};

// The frame interpreter: reads every whole 2A frame of both directions, follows
// the room (entry, roster, joins and leaves, chat lines), reacts to the service's
// notices and eject results, and says which frames are forwarded.
class RoomProtocol : public FrameInterpreter {
public:
    struct Parts {
        InterpreterState& state;
        RoomOptions& options;
        BanPause& pause;
        ModerationState& moderation;
        ChatLines& chat;
        RoomView& room;
        RoomRequests& requests;
        RoomEvents& events;
    };
    explicit RoomProtocol(Parts parts) : p_(parts) {}
    // Where the service's answers to ejects are reported.
    void set_eject_events(EjectEvents& events) { eject_events_ = &events; }

    // Returns whether the frame is forwarded; a forwarded frame is never altered.
    bool interpret_frame(std::string_view frame, Direction direction) override;
    // Only the tokens that client_frame and server_frame look at are read.
    bool reads_frame(std::string_view frame_bytes, Direction direction) const override;

private:
    bool client_frame(std::string_view payload);
    bool server_frame(std::string_view payload);
    bool server_notice(std::string_view payload);  // subtype 7FE0
    bool room_traffic(std::string_view payload);   // subtype 7FE1

    // Room following.
    void room_entry(std::string_view payload);
    void join_or_leave(std::string_view payload);
    bool chat_first_frame(std::string_view payload);
    void chat_continuation(std::string_view payload);
    // Appends a decoded part to the line being assembled; false when the line
    // grew past its cap and was abandoned.
    bool append_chat_part(std::string_view part_hex);
    void abandon_chat_line();
    void deliver_chat_line();

    // Notices and eject results.
    void eject_failure(std::string_view payload);
    void eject_confirmation(std::string_view payload);

    Parts p_;
    EjectEvents* eject_events_ = &EjectEvents::none();
};

// Turns a chat line's markup into plain text: "<BR>" becomes a carriage return,
// every other tag goes, an unclosed "<" drops the rest, then &lt; &gt; &quot; &amp;.
std::string html_to_text(std::string_view text);

}  // namespace tovi
