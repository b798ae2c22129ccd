#include "enforcement/chat_output.h"

#include "relay/relay.h"
#include "room/chat_lines.h"
#include "room/moderation_state.h"

namespace tovi {

std::string ChatOutput::wrap(std::string_view line) const { return wrap_chat_line(style_, line); }

void ChatOutput::send_chat_frames(std::string_view wrapped_line) {
    const auto frames = chat_frames(wrapped_line);
    if (!frames.empty()) relay_.inject_frames(frames);
}

void ChatOutput::tick() {
    const std::optional<std::string> line = lines_.take_next();
    if (line && !state_.disabled(Switch::chatsend)) send_chat_frames(wrap(*line));
}

}  // namespace tovi
