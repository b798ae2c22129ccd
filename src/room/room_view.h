#pragma once

#include <string>
#include <string_view>

namespace tovi {

// txt_room: the running text of the room on the "Chat" page, plain lines ended
// by CR LF, keeping only the six most recent.
class RoomView {
public:
    // Chk_showchattext: chat lines, joins and leaves are echoed in the view.
    bool shows_chat_text() const { return show_chat_text_; }
    void set_show_chat_text(bool on) { show_chat_text_ = on; }

    const std::string& text() const { return text_; }
    // Appends text; once seven or more line breaks stand in the view, only the
    // last six complete lines are kept.
    void append(std::string_view text);
    void clear() { text_.clear(); }

private:
    std::string text_;
    bool show_chat_text_ = false;
};

}  // namespace tovi
