#pragma once

#include <cstddef>
#include <string>

#include "room/room_options.h"

namespace tovi {

class ChatLines;
class ChatStyle;

// The "Chat Settings" page: the room's name and check boxes, the chat queue's
// "Clear", the font and the colour. (Its room buttons are the chat panel's, the ban
// pause field the proxy fields'.)
class ChatSettingsPanel {
public:
    struct Parts {
        RoomOptions& options;
        ChatLines& chat;
        ChatStyle& style;
    };
    explicit ChatSettingsPanel(Parts parts) : p_(parts) {}

    void set_room_name(std::string name) { p_.options.set_room(std::move(name)); }  // txt_chatname
    void set_option(RoomOption option, bool on) { p_.options.set(option, on); }
    void clear_queue();                     // cmd_chatsend_clear
    void choose_colour(std::size_t index);  // cmb_colours
    void choose_font(std::size_t index);    // cmb_fonts

private:
    Parts p_;
};

}  // namespace tovi
