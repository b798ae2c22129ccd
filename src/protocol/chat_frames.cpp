#include "protocol/chat_frames.h"

#include <optional>

#include "relay/hex_packet.h"

namespace tovi {

namespace {

// The place of the first entry of that name.
std::optional<std::size_t> place_of(const std::vector<std::string>& entries,
                                    std::string_view name) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == name) return i;
    }
    return std::nullopt;
}

}  // namespace

void ChatStyle::set_fonts(std::vector<std::string> list) {
    fonts_ = std::move(list);
    font_index_ = 0;
    select_tahoma();
}

void ChatStyle::select_tahoma() { choose_font_named("Tahoma"); }

void ChatStyle::choose_font_named(std::string_view name) {
    if (const auto i = place_of(fonts_, name)) font_index_ = *i;
}

void ChatStyle::choose_colour_named(std::string_view name) {
    if (const auto i = place_of(colours_, name)) colour_index_ = *i;
}

std::string wrap_chat_line(const ChatStyle& style, std::string_view line) {
    // One closing tag for the two opened: the room expects it so.
    return "<font face='" + style.font() + "'><font color=" + style.colour() + ">" +
           std::string(line) + "</font>";
}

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

std::vector<std::string> chat_frames(std::string_view line) {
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

}  // namespace tovi
