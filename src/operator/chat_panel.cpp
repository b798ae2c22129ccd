#include "operator/chat_panel.h"

#include "protocol/requests.h"
#include "relay/relay.h"
#include "room/ban_pause.h"
#include "room/chat_lines.h"
#include "room/room_options.h"
#include "room/room_view.h"

namespace tovi {

void ChatPanel::send_click() {
    // An empty line is said too: the room then sees the font wrapping alone.
    p_.chat.queue_chat_line(message_);
    message_.clear();
}

void ChatPanel::join_click() { p_.requests.send_join_room(p_.options.room()); }

void ChatPanel::show_chat_text(bool on) { p_.room.set_show_chat_text(on); }

void ChatPanel::leave_click() { p_.requests.send_leave_chat(); }

void ChatPanel::close_click() {
    // The room of the connection it was asked on, and nothing once it has ended.
    p_.questions.ask_yes_no(p_.relay.connection_scope() & life_.scope(),
                            "Are you sure you want to close the chat?", "Close room?",
                            Icon::Information, [this](bool yes) {
                                if (yes) p_.requests.send_close_chat();
                            });
}

}  // namespace tovi
