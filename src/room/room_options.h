#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace tovi {

class FeatureSwitches;

// The room's check boxes on "Chat Settings", by meaning. (The packet filter is not
// one: turning it on asks first, through the feature switches.)
enum class RoomOption { bust_full, close_join, bust_ejected, sign_join, auto_owner, chat_log };
inline constexpr std::size_t kRoomOptionCount = 6;

// The room and filter check boxes and the room name: the operator sets them on
// the "Chat Settings" and "Proxy Settings" pages, the settings file stores them,
// the frame interpreter and the joins read them.
//   bust_full     chk_full_join: "Bust if full?"
//   close_join    chk_autoclosejoin: "Auto Join if room is closed?" (disabled on the form)
//   bust_ejected  chk_bustejected: "Bust if ejected?" (stored only)
//   sign_join     chk_signjoin: "AutoJoin at sign on?"
//   auto_owner    chk_autoowner: "Auto Owner", until the next join claims the room
//   chat_log      chk_chatlog: "Log the chat?" (stored only)
class RoomOptions {
public:
    bool option(RoomOption o) const { return boxes_[index(o)]; }
    void set(RoomOption o, bool on) { boxes_[index(o)] = on; }

    // txt_chatname
    const std::string& room() const { return room_; }
    void set_room(std::string name) { room_ = std::move(name); }

    // chk_packet: "Enabled Packet filtering". Turned on only once the operator has
    // said Yes to its warning, which the feature switches ask.
    bool packet_filter() const { return packet_filter_; }

private:
    friend class FeatureSwitches;
    void set_packet_filter(bool on) { packet_filter_ = on; }

    static std::size_t index(RoomOption o) { return static_cast<std::size_t>(o); }

    // By RoomOption: only "AutoJoin at sign on?" starts checked.
    std::array<bool, kRoomOptionCount> boxes_{false, false, false, true, false, false};
    bool packet_filter_ = false;
    std::string room_ = "blah";
};

}  // namespace tovi
