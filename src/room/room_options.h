#pragma once

#include <string>

namespace tovi {

// The room's check boxes on "Chat Settings", by meaning. (The packet filter is not
// one: turning it on asks first, through the feature switches.)
enum class RoomOption { bust_full, close_join, bust_ejected, sign_join, auto_owner, chat_log };

// The room and filter check boxes and the room name: the operator sets them on
// the "Chat Settings" and "Proxy Settings" pages, the settings file stores them,
// the frame interpreter and the joins read them.
struct RoomOptions {
    bool packet_filter = false;  // chk_packet: "Enabled Packet filtering"
    bool sign_join = true;       // chk_signjoin: "AutoJoin at sign on?"
    bool bust_full = false;      // chk_full_join: "Bust if full?"
    // chk_autoclosejoin: "Auto Join if room is closed?" (disabled on the form)
    bool close_join = false;
    bool bust_ejected = false;  // chk_bustejected: "Bust if ejected?" (stored only)
    bool chat_log = false;      // chk_chatlog: "Log the chat?" (stored only)
    bool auto_owner = false;    // chk_autoowner: "Auto Owner", until the next join claims the room
    std::string room = "blah";  // txt_chatname

    bool& option(RoomOption o) {
        switch (o) {
            case RoomOption::bust_full:
                return bust_full;
            case RoomOption::close_join:
                return close_join;
            case RoomOption::bust_ejected:
                return bust_ejected;
            case RoomOption::sign_join:
                return sign_join;
            case RoomOption::auto_owner:
                return auto_owner;
            case RoomOption::chat_log:
                break;
        }
        return chat_log;
    }
    bool option(RoomOption o) const { return const_cast<RoomOptions&>(*this).option(o); }
};

}  // namespace tovi
