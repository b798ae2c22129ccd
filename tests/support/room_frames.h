#pragma once

// Builders for the service's room frames, so that protocol tests read as room
// scenarios. Every builder returns a whole 2A frame as hex text, from the service
// unless its name says otherwise. Names and texts are plain text; streams are
// four hex digits.

#include <string>
#include <string_view>
#include <vector>

namespace tovi::test::room {

inline constexpr std::string_view kStream = "1C3D";
inline constexpr std::string_view kRoomEventMarker = "20012196130000002F53";
inline constexpr std::string_view kChatSelector = "0101";

std::string hex(std::string_view text);

// A frame of the given token ("PH", "BR", "At", ...) followed by payload hex.
std::string token_frame(std::string_view token, std::string_view rest_hex = "");
// An "at" frame: the token, the subtype (four hex digits) and the rest of the payload.
std::string at_frame(std::string_view subtype, std::string_view rest_hex = "");
// An "at" 7FE1 frame of a stream; rest_hex is the payload from byte 6.
std::string room_frame(std::string_view stream, std::string_view rest_hex);
// The payload of a 2A frame (from digit 13).
std::string payload_of(std::string_view frame_hex);

// Room entry: the entry marker at bytes 6-9.
std::string room_entry(std::string_view stream = kStream, std::string_view rest_hex = "");
// The room's chat form on the room stream.
std::string chat_form(std::string_view stream = kStream);

// A room event (the marker at bytes 6-15): bytes 16-17 zero, the selector at
// bytes 18-19, then from byte 20 the given hex.
std::string room_event(std::string_view selector, std::string_view from_byte_20,
                       std::string_view stream = "0000");

// Joins and leaves, in each form the service uses.
enum class JoinForm {
    counted,    // "0B20", a byte count
    one_digit,  // "E2", one hex digit counting the name's digits
    long_form,  // "2B9F", a byte count after twelve further digits
};
enum class LeaveForm {
    counted,    // "0B0E", a byte count
    one_digit,  // "2B", one hex digit counting the name's digits
};
std::string join(std::string_view name, JoinForm form);
std::string leave(std::string_view name, LeaveForm form);
// A join or leave event with t (the payload from byte 24) given as hex.
std::string join_leave_event(std::string_view t_hex);

// Chat lines. The sender field uses the counted "0B" form unless one_digit_sender.
struct Sender {
    std::string name;
    bool one_digit = false;  // "2B" with one hex digit counting the name's digits
};
// A line complete in one frame.
std::string chat_line(const Sender& sender, std::string_view text,
                      std::string_view stream = kStream);
// The first frame of a continued line: expected is the whole line's length in
// bytes; short_headed writes the one-byte form ("2064") of that length.
std::string chat_first(const Sender& sender, std::string_view piece, unsigned expected,
                       bool short_headed = false, std::string_view stream = kStream);
// A first chat frame whose t (the payload from byte 36) is given as hex.
std::string chat_first_raw(std::string_view t_hex, std::string_view stream = kStream);

// A part embedded in a last ("0006") frame.
struct EmbeddedPart {
    enum class Form {
        headed,     // "0000", "0B00", the length, four digits, the count, the text
        spaced,     // as headed with "2000" after "0000"
        no_header,  // not "0000": the length's first byte doubles as the count
        fixed,      // not "0B": seven bytes of text after the length's place
    };
    std::string text;
    unsigned length = 0;  // what the part adds to the expected length, in bytes
    Form form = Form::headed;
};
// A middle ("0005") and a last ("0006") continuation frame.
std::string chat_middle(std::string_view piece, std::string_view stream = kStream);
std::string chat_last(std::string_view piece, const std::vector<EmbeddedPart>& parts = {},
                      std::string_view stream = kStream);
// The hex of one embedded part.
std::string embedded_part(const EmbeddedPart& part);

// The service's notices.
std::string room_full();
std::string rate_limit();
std::string rate_limit_and_room_full();
std::string room_closed(std::string_view stream = kStream);
// "<name> is no longer in this room." read from payload byte 16.
std::string eject_failure(std::string_view name, std::string_view stream = kStream);
std::string eject_failure_text(std::string_view text, std::string_view stream = kStream);

// Eject confirmations in each name form.
enum class NameForm {
    counted,    // "0B", a byte count at digits 5-6
    one_digit,  // "2B", one hex digit counting the name's digits
};
std::string confirmation(std::string_view name, NameForm form = NameForm::counted);
// A confirmation with t (the payload from byte 23) given as hex.
std::string confirmation_raw(std::string_view t_hex);

// Client frames.
std::string client_ph(std::string_view rest_hex = "0102");
std::string client_br(std::string_view rest_hex = "0304");

}  // namespace tovi::test::room
