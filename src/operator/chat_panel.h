#pragma once

#include <optional>
#include <string>

#include "policy/questions.h"

namespace tovi {

class ChatLines;
class Relay;
class RoomRequests;
class RoomView;
class RoomOptions;

// The "Chat" page's message field and list choice, and the room buttons of the
// "Chat Settings" page.
class ChatPanel {
public:
    struct Parts {
        ChatLines& chat;
        RoomRequests& requests;
        RoomOptions& options;  // the room
        RoomView& room;        // its running text
        const Relay& relay;    // which connection a question was asked on
        Questions& questions;
    };
    explicit ChatPanel(Parts parts) : p_(parts) {}

    const std::string& message() const { return message_; }
    bool shows_ejected() const { return shows_ejected_; }
    std::optional<std::size_t> ejected_selected() const { return ejected_selected_; }
    std::optional<std::size_t> user_selected() const { return user_selected_; }

    void set_message(std::string text) { message_ = std::move(text); }
    void send_click();                                    // cmd_send, or Enter in txt_msg
    void people_here_click() { shows_ejected_ = false; }  // cmd_here_show
    void ejected_click() { shows_ejected_ = true; }       // cmd_ejected_show
    void join_click();                                    // cmd_joinchat
    void leave_click();                                   // cmd_leavechat
    // cmd_close_chat: asks first; Yes closes the room of the connection it was
    // asked on, and nothing once that connection has ended.
    void close_click();
    void show_chat_text(bool on);  // Chk_showchattext
    void choose_user(std::optional<std::size_t> index) { user_selected_ = index; }
    void choose_ejected(std::optional<std::size_t> index) { ejected_selected_ = index; }

private:
    Parts p_;
    std::string message_;                          // txt_msg
    bool shows_ejected_ = false;                   // "Ejected" chosen over "People Here"
    std::optional<std::size_t> ejected_selected_;  // lst_ejected and lst_ban_tag
    std::optional<std::size_t> user_selected_;     // lst_users
    Lifetime life_;  // its questions' scope: their answers go nowhere once it is gone
};

}  // namespace tovi
