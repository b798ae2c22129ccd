#pragma once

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

}  // namespace tovi
