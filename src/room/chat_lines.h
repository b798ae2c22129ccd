#pragma once

#include <deque>
#include <string>

namespace tovi {

// The one way anything is said in the room: the lines waiting their turn, oldest
// first. The chat output says one of them per tick of tmr_chatsend.
class ChatLines {
public:
    std::deque<std::string> lst_chatsend;

    void queue_chat_line(std::string text) { lst_chatsend.push_back(std::move(text)); }

    // "Clear" (cmd_chatsend_clear).
    void clear() { lst_chatsend.clear(); }
    // The change handling of dis_chatsend, the box already in its new state.
    void chatsend_switch_changed(bool checked);
};

}  // namespace tovi
