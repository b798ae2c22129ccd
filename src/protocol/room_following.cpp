// Following the room: entry, joins and leaves, and chat lines, single or spread
// over several frames. The room's own stream goes to the roster.

#include "policy/limits.h"
#include "protocol/hex_fields.h"
#include "protocol/interpreter.h"
#include "room/moderation_state.h"

namespace tovi {

using fields::contains;
using fields::counted_field;
using fields::digits;
using fields::digits_clamped;
using fields::from_digit;

using limits::kMaxChatText;

void RoomInterpreter::room_entry(std::string_view payload) {
    p_.state.room_stream.emplace(*fields::stream_of(payload));
    p_.events.room_entered();
}

void RoomInterpreter::join_or_leave(std::string_view payload) {
    const std::string_view t = from_digit(payload, 49);
    std::optional<std::string_view> name;
    bool joined = false;
    if (t.starts_with("0B")) {
        const auto kind = digits(t, 3, 2);
        if (kind == "0E" || kind == "20") {
            joined = *kind == "20";
            name = counted_field(t, 5, 6, 7, true);
        }
    } else if (t.starts_with("E2")) {
        joined = true;
        name = counted_field(t, 5, 5, 7, false);
    } else if (t.starts_with("2B")) {
        joined = digits(t, 3, 2) == "9F";
        name = joined ? counted_field(t, 17, 18, 19, true) : counted_field(t, 3, 3, 5, false);
    }
    if (!name) return;
    if (joined) {
        p_.events.user_joined(*name, true, false);
    } else {
        p_.events.user_left(*name);
    }
}

bool RoomInterpreter::chat_first_frame(std::string_view payload) {
    InterpreterState& s = p_.state;
    s.chat_stream.emplace(*fields::stream_of(payload));
    std::string_view t = from_digit(payload, 73);

    std::optional<std::string_view> sender;
    if (t.starts_with("0B")) {
        t = from_digit(t, 5);
        sender = counted_field(t, 1, 2, 3, true);
    } else if (t.starts_with("2B")) {
        t = from_digit(t, 3);
        sender = counted_field(t, 1, 1, 3, false);
    }
    // A frame whose sender is of unknown form, or that does not hold what its counts
    // promise, is forwarded as it came. The line it would have started is given up:
    // its continuations must not be read as the words of the last known sender.
    const auto malformed = [this] {
        abandon_chat_line();
        return true;
    };
    if (!sender) return malformed();
    s.event_name = bytes_from_hex(*sender);
    t = from_digit(t, 3 + sender->size());

    if (t.size() < 8) return malformed();
    t = from_digit(t, 9);
    const bool continued = t.starts_with("20");
    const bool short_headed = t.starts_with("2064");
    if (continued) {
        if (t.size() < 4) return malformed();
        t = from_digit(t, 5);
    }
    if (t.size() < 2) return malformed();
    if (!t.starts_with("0B")) {
        // No text field: nothing to deliver, and no earlier text is re-read for it.
        abandon_chat_line();
        return false;
    }
    t = from_digit(t, 5);
    std::optional<std::uint32_t> expected;
    if (continued) {
        expected = short_headed ? hex_value_at(t, 1, 2) : hex_value_at(t, 1, 4);
        if (!expected) return malformed();
        const std::size_t skip = short_headed ? 6 : 8;
        if (t.size() < skip) return malformed();
        t = from_digit(t, skip + 1);
    }
    const auto text = counted_field(t, 1, 2, 3, true);
    if (!text) return malformed();

    if (expected) s.expected_chat_length = 2 * static_cast<std::int64_t>(*expected);
    s.chat_text = bytes_from_hex(*text);
    if (!continued) deliver_chat_line();
    return false;
}

void RoomInterpreter::chat_continuation(std::string_view payload) {
    InterpreterState& s = p_.state;
    s.room_stream.reset();
    std::string_view p = from_digit(payload, 13);
    const bool last_frame = p.starts_with("0006");
    if (!last_frame && !p.starts_with("0005")) return;

    p = from_digit(p, 5);
    const auto count = hex_value_at(p, 1, 2);
    if (!count) return;  // no readable first part: the frame adds nothing
    const std::string_view first = digits_clamped(p, 3, 2 * static_cast<std::size_t>(*count));
    if (!append_chat_part(first)) return;
    if (!last_frame) return;
    p = from_digit(p, 3 + first.size());

    // Parts embedded after the first. Each pass consumes at least four digits, so
    // the loop ends with the frame.
    bool fixed_size = false;
    while (p.starts_with("2056")) {
        p = from_digit(p, 5);
        bool skip_header = false;
        if (p.starts_with("0000")) {
            p = from_digit(p, 5);
            if (p.starts_with("20")) p = from_digit(p, 5);
        } else {
            skip_header = true;
            p = from_digit(p, 5);
        }
        if (p.starts_with("0B")) {
            p = from_digit(p, 5);
        } else {
            fixed_size = true;
            skip_header = true;
            p = from_digit(p, 7);
        }
        // A length or count that is not hexadecimal skips its own step only.
        if (const auto length = hex_value_at(p, 1, 4)) {
            s.expected_chat_length += 2 * static_cast<std::int64_t>(*length);
        }
        if (!skip_header) p = from_digit(p, 9);
        std::string_view part;
        if (fixed_size) {
            part = digits_clamped(p, 1, 14);
            p = from_digit(p, 15);
        } else if (const auto n = hex_value_at(p, 1, 2)) {
            part = digits_clamped(p, 3, 2 * static_cast<std::size_t>(*n));
            p = from_digit(p, 3 + part.size());
        }
        if (!append_chat_part(part)) return;
    }

    const std::string& text = s.chat_text;
    const bool length_reached =
        2 * static_cast<std::int64_t>(text.size()) == s.expected_chat_length;
    const bool html_closed =
        text.size() >= 7 &&
        ascii_lower(std::string_view(text).substr(text.size() - 7)) == "</html>";
    if (length_reached || html_closed) deliver_chat_line();
}

bool RoomInterpreter::append_chat_part(std::string_view part_hex) {
    std::string& text = p_.state.chat_text;
    const std::size_t added = (part_hex.size() + 1) / 2;
    if (text.size() + added > kMaxChatText) {
        abandon_chat_line();
        return false;
    }
    text += bytes_from_hex(part_hex);
    return true;
}

void RoomInterpreter::abandon_chat_line() {
    p_.state.chat_stream.reset();
    p_.state.chat_text.clear();
}

void RoomInterpreter::deliver_chat_line() {
    p_.state.chat_stream.reset();
    // Copies: the handler may send requests that run back through this object.
    const std::string sender = p_.state.event_name;
    const std::string line = html_to_text(p_.state.chat_text);
    p_.events.handle_chat_line(sender, line);
}

}  // namespace tovi
