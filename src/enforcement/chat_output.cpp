#include "enforcement/chat_output.h"

#include "relay/hex_packet.h"
#include "relay/relay.h"
#include "room/chat_lines.h"
#include "room/chat_style.h"
#include "room/moderation_state.h"

namespace tovi {

namespace {

constexpr const char* kSinglePrefix =
    "41450B0800010001070400000036030B0400000001010A040000006C0301";
constexpr const char* kFirstPrefix =
    "414503E100010001070400000011030B0400000001010A040000006C00040203010005";
constexpr const char* kMiddlePrefix = "414503E10005";
constexpr const char* kLastOfThreePrefix = "414503E10006";
constexpr const char* kTrailer = "011D00000200";

std::string chat_frame(std::string_view prefix, std::string_view piece, bool last) {
    std::string payload(prefix);
    payload += hex_byte(static_cast<unsigned>(piece.size()));
    payload += hex_from_bytes(piece);
    if (last) payload += kTrailer;
    return "2A020000" + hex_word(static_cast<unsigned>(payload.size() / 2)) + payload;
}

}  // namespace

std::vector<std::string> ChatOutput::build_chat_frames(std::string_view line) {
    const std::size_t n = line.size();
    if (n <= 119) return {chat_frame(kSinglePrefix, line, true)};
    if (n <= 200) {
        return {chat_frame(kFirstPrefix, line.substr(0, 119), false),
                chat_frame(kMiddlePrefix, line.substr(119), true)};
    }
    if (n <= 232) {
        return {chat_frame(kFirstPrefix, line.substr(0, 119), false),
                chat_frame(kMiddlePrefix, line.substr(119, 81), false),
                chat_frame(kLastOfThreePrefix, line.substr(200), true)};
    }
    return {};  // too long for three frames: dropped without a word
}

std::string ChatOutput::wrap(std::string_view line) const {
    // One closing tag for the two opened: the room expects it so.
    return "<font face='" + style_.font() + "'><font color=" + style_.colour() + ">" +
           std::string(line) + "</font>";
}

void ChatOutput::send_chat_frames(std::string_view wrapped_line) {
    const auto frames = build_chat_frames(wrapped_line);
    if (!frames.empty()) relay_.inject_frames(frames);
}

void ChatOutput::tick() {
    std::deque<std::string>& queued = lines_.lst_chatsend;
    if (queued.empty()) return;
    if (!state_.disabled(Switch::chatsend)) send_chat_frames(wrap(queued.front()));
    queued.pop_front();
}

}  // namespace tovi
