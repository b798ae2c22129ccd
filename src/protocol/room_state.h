#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tovi {

// The room and filter check boxes and the room name: the operator sets them on
// the "Chat Settings" and "Proxy Settings" pages, the settings file stores them,
// the frame interpreter reads them.
struct RoomOptions {
    bool chk_packet = false;         // "Enabled Packet filtering"
    bool chk_signjoin = true;        // "AutoJoin at sign on?"
    bool chk_full_join = false;      // "Bust if full?"
    bool chk_autoclosejoin = false;  // "Auto Join if room is closed?" (disabled on the form)
    bool chk_bustejected = false;    // "Bust if ejected?" (stored only)
    bool chk_chatlog = false;        // "Log the chat?" (stored only)
    std::string txt_chatname = "blah";
};

// The ban pause that every eject starts, and the rate-limit back-off; while either
// is on the engine sends no eject.
struct BanPause {
    bool banPaused = false;
    int int_ban_pause = 30;  // seconds; 30 at start-up, changed through txt_banpause
    int int_ban_p = 0;       // seconds elapsed in the current pause
    bool bl_rated = false;
    int int_rate_mins = 0;  // one-second ticks elapsed in the back-off
    // The "Ban Pause" field: its text may differ from the length in force until the
    // operator next leaves the field.
    std::string txt_banpause = "30";

    // The pause remaining, as Label8 shows it.
    std::string Label8() const {
        return int_ban_p != 0 ? std::to_string(int_ban_pause - int_ban_p) : "0";
    }
    int seconds_left() const { return int_ban_pause - int_ban_p; }
};

// The frame interpreter's state: it lives for the whole program and follows one
// room and one chat line at a time. A stream identifier is four hex digits, or
// none; a field cut short by a short frame equals no stream.
struct InterpreterState {
    std::optional<std::string> room_stream;
    bool roster_capture = false;
    bool roster_listing = false;
    std::string roster_text;
    int roster_frame_count = 0;
    std::optional<std::string> chat_stream;
    std::string chat_text;
    std::int64_t expected_chat_length = 0;  // in hex digits
    std::string event_name;
    std::string pending_eject_kind;  // set by send_eject, consumed by a confirmation
};

}  // namespace tovi
