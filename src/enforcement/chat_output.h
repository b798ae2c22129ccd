#pragma once

#include <string>
#include <string_view>

#include "protocol/chat_frames.h"

namespace tovi {

class ChatLines;
class ChatStyle;
class ModerationState;
class Relay;

// The paced chat output: says the first queued line per tick of tmr_chatsend
// (600 ms), wrapped in the chosen font face and colour.
class ChatOutput {
public:
    ChatOutput(ChatLines& lines, const ModerationState& state, const ChatStyle& style, Relay& relay)
        : lines_(lines), state_(state), style_(style), relay_(relay) {}

    // Tick of tmr_chatsend: says entry 0 (unless dis_chatsend is checked) and removes it.
    void tick();
    // The wrapping the tick puts around a line.
    std::string wrap(std::string_view line) const;
    // Writes the one to three chat frames of a wrapped line at once, bypassing the queue.
    void send_chat_frames(std::string_view wrapped_line);

private:
    ChatLines& lines_;
    const ModerationState& state_;
    const ChatStyle& style_;
    Relay& relay_;
};

}  // namespace tovi
