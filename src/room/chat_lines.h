#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "ports/limits.h"
#include "room/kept_text.h"

namespace tovi {

// The one way anything is said in the room: the lines waiting their turn, oldest
// first. The chat output says one of them per tick of tmr_chatsend.
class ChatLines {
public:
    std::deque<std::string> lst_chatsend;

    // Appends a line; a full queue drops it and counts it, so that a flood of
    // notices cannot fill memory or keep the room busy for hours. A line too long
    // to be sent is kept cut, still too long (see limits::kMaxKeptLine).
    void queue_chat_line(std::string text) {
        if (lst_chatsend.size() >= limits::kMaxQueuedChatLines) {
            ++dropped_;
            return;
        }
        if (text.size() > limits::kMaxKeptLine) text = kept_text(text, limits::kMaxKeptLine);
        lst_chatsend.push_back(std::move(text));
    }
    // Lines dropped by a full queue since the last Clear.
    std::size_t dropped() const { return dropped_; }

    // "Clear" (cmd_chatsend_clear).
    void clear() {
        lst_chatsend.clear();
        dropped_ = 0;
    }
    // The change handling of dis_chatsend, the box already in its new state.
    void chatsend_switch_changed(bool checked);

private:
    std::size_t dropped_ = 0;
};

}  // namespace tovi
