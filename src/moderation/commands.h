#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ports/ports.h"
#include "room/moderation_history.h"

namespace tovi {

class BanPause;
class EjectQueue;
class Guard;
class ModerationState;
class ChatLines;
class RoomView;
class RoomRequests;

// Every complete chat line of the room passes through here: it is echoed to the
// room view, speakers on the auto-ban list or using a banned word are dealt with,
// and the lines of ops are read as commands, each answered by one line in the room.
// What is left is chat, which the room guard judges (it does nothing while it is
// off, as a new install has it). The lists wait while the ban pause runs; the
// guard does not, for its warnings cost no eject.
class ChatCommands {
public:
    struct Parts {
        ModerationState& moderation;
        ChatLines& chat;
        RoomRequests& requests;
        BanPause& pause;
        EjectQueue& ejects;  // every eject leaves through it
        RoomView& room;
        Timers& timers;  // tmr_autoban
        Guard& guard;    // what the lists do not name, and its commands
    };
    explicit ChatCommands(Parts parts) : p_(parts) {}

    void handle_chat_line(const std::string& sender, const std::string& line);
    // Where each command run and each eject of a speaker is reported.
    void set_events(ModerationEvents& events) { events_ = &events; }

private:
    // The auto-ban and word-ban checks on a speaker's line (the word ban only when
    // `words`); whether they acted.
    bool enforce(const std::string& speaker, std::string_view text, bool words = true);
    // Whether an op's line is a check he may run: it quotes the words it asks
    // about, so the word ban does not hold them against him.
    bool quotes(std::size_t op_index, std::string_view command_text) const;
    // An op's line holding a "/": the first command whose word it begins with;
    // whether there was one.
    bool dispatch(const std::string& sender, std::size_t op_index, std::string_view command_text,
                  std::string_view said);

    Parts p_;
    ModerationEvents* events_ = &ModerationEvents::none();
};

}  // namespace tovi
