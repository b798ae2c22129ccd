#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "policy/limits.h"
#include "room/kept_text.h"

namespace tovi {

// The one way anything is said in the room: the lines waiting their turn, oldest
// first. The chat output says one of them per tick of tmr_chatsend.
class ChatLines {
public:
    // lst_chatsend, oldest first.
    const std::deque<std::string>& lines() const { return lst_chatsend_; }
    bool empty() const { return lst_chatsend_.empty(); }

    // Appends a line; a full queue drops it and counts it, so that a flood of
    // notices cannot fill memory or keep the room busy for hours. A line too long
    // to be sent is kept cut, still too long (see limits::kMaxKeptLine).
    void queue_chat_line(std::string text) {
        if (lst_chatsend_.size() >= limits::kMaxQueuedChatLines) {
            ++dropped_;
            return;
        }
        if (text.size() > limits::kMaxKeptLine) text = kept_text(text, limits::kMaxKeptLine);
        lst_chatsend_.push_back(std::move(text));
    }
    // The oldest line, taken out of the queue to be said; none when it is empty.
    std::optional<std::string> take_next() {
        if (lst_chatsend_.empty()) return std::nullopt;
        std::string line = std::move(lst_chatsend_.front());
        lst_chatsend_.pop_front();
        return line;
    }
    // Lines dropped by a full queue since the last Clear.
    std::size_t dropped() const { return dropped_; }

    // "Clear" (cmd_chatsend_clear).
    void clear() {
        lst_chatsend_.clear();
        dropped_ = 0;
    }
    // The change handling of dis_chatsend, the box already in its new state.
    void chatsend_switch_changed(bool checked);

private:
    std::deque<std::string> lst_chatsend_;
    std::size_t dropped_ = 0;
};

}  // namespace tovi
