#pragma once

// A room entry as the service sends it: the entry, the chat form and the five
// roster frames whose people list holds Ann, Bob and Carol (Carol's name split
// across two frames), then the list's end.

#include <string>
#include <vector>

#include "support/room_frames.h"
#include "support/roster_frames.h"

namespace tovi::test {

inline std::vector<std::string> room_entry_with_roster(std::string_view stream = room::kStream) {
    const std::string s(stream);
    return {
        room::room_entry(s),
        room::chat_form(s),
        // The header the roster cut looks for: host name, "205600", two digits, then a
        // four-digit field and the "21" before the first item.
        room::room_frame(s, room::hex("OnlineHost") +
                                "205600"
                                "00"
                                "1111"
                                "21" +
                                roster::item_8c("Ann") + roster::item_8c("Bob")),
        room::room_frame(s, roster::item_0b_0005("Ca")),
        room::room_frame(s, roster::item_00("rol") + roster::end_marker("2241")),
        room::room_frame(s, "0000"),
        room::room_frame(s, "0000"),
    };
}

// The same entry with a people list that goes on past the five payloads read at
// entry: the room's payloads after it are read as the list, until its end marker.
inline std::vector<std::string> room_entry_with_open_roster(
    std::string_view stream = room::kStream) {
    std::vector<std::string> frames = room_entry_with_roster(stream);
    frames[4] = room::room_frame(stream, roster::item_00("rol"));
    frames[5] = room::room_frame(stream, roster::item_8c("Dee"));
    frames[6] = room::room_frame(stream, roster::item_8c("Eve"));
    return frames;
}

}  // namespace tovi::test
