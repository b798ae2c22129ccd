#include "protocol/interpreter.h"

#include "protocol/hex_fields.h"
#include "protocol/requests.h"
#include "room/chat_lines.h"

namespace tovi {

using fields::contains;
using fields::digits;
using fields::from_digit;

namespace {

constexpr std::string_view kTokenPH = "5048";
constexpr std::string_view kTokenBR = "4252";
constexpr std::string_view kTokenat = "6174";

const std::string& room_closed_text() {
    static const std::string hex = hex_from_bytes("has chosen to close ");
    return hex;
}

const std::string& not_in_room_text() {
    static const std::string hex = hex_from_bytes("is no longer in this room.");
    return hex;
}

// Whether payload bytes 0-1 of a frame given as bytes are the token written in hex.
constexpr bool token_is(std::string_view frame_bytes, std::string_view token) {
    constexpr std::size_t kPayload = 6;
    if (frame_bytes.size() < kPayload + 2) return false;
    for (std::size_t i = 0; i < 2; ++i) {
        const int value = hex_digit_value(token[2 * i]) * 16 + hex_digit_value(token[2 * i + 1]);
        if (static_cast<unsigned char>(frame_bytes[kPayload + i]) != value) return false;
    }
    return true;
}

}  // namespace

bool RoomInterpreter::reads_frame(std::string_view frame_bytes, Direction direction) const {
    if (direction == Direction::ClientToServer)
        return token_is(frame_bytes, kTokenPH) || token_is(frame_bytes, kTokenBR);
    return token_is(frame_bytes, kTokenat);
}

bool RoomInterpreter::interpret_frame(std::string_view frame, Direction direction) {
    // A frame too short for the fields read, or whose length is not a number, is
    // forwarded as it is.
    if (const auto length = digits(frame, 9, 4); length && !hex_number(*length)) return true;
    const std::string_view payload = from_digit(frame, 13);
    return direction == Direction::ClientToServer ? client_frame(payload) : server_frame(payload);
}

bool RoomInterpreter::client_frame(std::string_view payload) {
    const auto token = digits(payload, 1, 4);
    if (!token) return true;
    if (*token == kTokenPH) return !p_.options.packet_filter();
    if (*token == kTokenBR && p_.options.option(RoomOption::sign_join)) {
        // Written at once, so the join goes out ahead of the sign-on frame.
        p_.requests.send_join_room(p_.options.room());
    }
    return true;
}

bool RoomInterpreter::server_frame(std::string_view payload) {
    // "At" and every other token are forwarded at once; only "at" is read.
    const auto token = digits(payload, 1, 4);
    if (!token || *token != kTokenat) return true;
    const auto subtype = digits(payload, 5, 4);
    if (!subtype) return true;
    if (*subtype == "0110") return !p_.options.packet_filter();
    if (*subtype == "7FE0") return server_notice(payload);
    if (*subtype == "7FE1") return room_traffic(payload);
    return true;  // 0123 and everything else
}

bool RoomInterpreter::room_traffic(std::string_view payload) {
    if (p_.options.option(RoomOption::close_join) && contains(payload, room_closed_text())) {
        p_.requests.answer_notice_with_join(p_.options.room());
        return false;
    }
    if (contains(payload, not_in_room_text())) {
        eject_failure(payload);
        return false;
    }
    if (fields::payload_bytes_are(payload, 6, 9, "20014001")) room_entry(payload);
    if (fields::same_stream(payload, p_.state.room_stream)) {
        // A copy: the room's handlers may run requests back through this object.
        const std::string stream = *p_.state.room_stream;
        if (p_.events.room_payload(payload, stream)) return true;
    }
    if (fields::payload_bytes_are(payload, 6, 15, "20012196130000002F53")) {
        const auto selector = fields::payload_bytes(payload, 18, 19);
        if (!selector) return true;
        p_.state.room_stream.reset();
        if (*selector == "4B36") {
            join_or_leave(payload);
            return true;
        }
        if (*selector == "4B16") {
            eject_confirmation(payload);
            return true;
        }
        if (*selector != "2189") return chat_first_frame(payload);
    }
    if (fields::same_stream(payload, p_.state.chat_stream)) {
        chat_continuation(payload);
        return false;
    }
    return true;
}

}  // namespace tovi
