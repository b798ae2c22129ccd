/*
 * Builds the service's and the client's frames as hex strings, layer upon layer. The innermost
 * helpers encode names and counted texts; room_event and room_frame put them behind a selector, a
 * stream and a subtype; at_frame and token_frame add the leading token, and frame_2a the header
 * with its length. Names and texts come in as plain text, while parameters ending in _hex,
 * selectors and streams are already hex and are pasted in unchanged. A chat line too long for one
 * frame is made with chat_first, then chat_middle as needed, then chat_last.
 */
#include "support/room_frames.h"

#include <stdexcept>

#include "relay/hex_packet.h"
#include "support/frames.h"

namespace tovi::test::room {

namespace {

// The one-hex-digit counts hold at most fifteen digits: a builder asked for more
// is a broken test, not a frame to send.
std::string one_digit_count(std::string_view name_hex) {
    // Counted in hex digits, two to a byte, so seven bytes give 14 and the digit E, while eight
    // give 16 and throw.
    if (name_hex.size() > 15) throw std::invalid_argument("name too long for a one-digit count");
    return std::string(1, "0123456789ABCDEF"[name_hex.size()]);
}

std::string counted(std::string_view text) {
    // The count is of bytes, not hex digits: "Hi" becomes 02 then 4869.
    return hex_byte(static_cast<unsigned>(text.size())) + hex(text);
}

// A name after its form's code: with a one-digit count of its hex digits, or with
// a byte that counts its bytes.
std::string one_digit_named(std::string_view code, std::string_view name) {
    const std::string n = hex(name);
    // The "0" fills the low half of the count's byte, so the name starts on a whole byte. With
    // code 2B, "Sue" has six digits and gives 2B 60 537565.
    return std::string(code) + one_digit_count(n) + "0" + n;
}
std::string counted_named(std::string_view code, std::string_view name) {
    return std::string(code) + counted(name);
}

std::string sender_field(const Sender& sender) {
    return sender.one_digit ? one_digit_named("2B", sender.name)
                            : counted_named("0B00", sender.name);
}

// Bytes 20-35 of a chat event, then t.
std::string chat_event(std::string_view t_hex, std::string_view stream) {
    // The 32 zero digits are those sixteen bytes, so t starts at byte 36.
    return room_event(kChatSelector, std::string(32, '0') + std::string(t_hex), stream);
}

}  // namespace

std::string hex(std::string_view text) { return hex_from_bytes(text); }

std::string token_frame(std::string_view token, std::string_view rest_hex) {
    // The token is plain text and is turned into hex here; the rest must be hex already.
    return frame_2a(hex(token) + std::string(rest_hex));
}

std::string at_frame(std::string_view subtype, std::string_view rest_hex) {
    // 6174 is the text "at" in hex.
    return frame_2a("6174" + std::string(subtype) + std::string(rest_hex));
}

std::string room_frame(std::string_view stream, std::string_view rest_hex) {
    return at_frame("7FE1", std::string(stream) + std::string(rest_hex));
}

std::string payload_of(std::string_view frame_hex) {
    // Twelve digits are the six header bytes. The length check gives an empty payload for a bare
    // or cut header, where substr alone would throw on a string shorter than twelve.
    return frame_hex.size() > 12 ? std::string(frame_hex.substr(12)) : std::string();
}

std::string room_entry(std::string_view stream, std::string_view rest_hex) {
    return room_frame(stream, "20014001" + std::string(rest_hex));
}

std::string chat_form(std::string_view stream) {
    return room_frame(stream, "0000" + hex("AOL_CHAT_FORM0W") + "0000");
}

std::string room_event(std::string_view selector, std::string_view from_byte_20,
                       std::string_view stream) {
    return room_frame(stream, std::string(kRoomEventMarker) + "0000" + std::string(selector) +
                                  std::string(from_byte_20));
}

std::string join_leave_event(std::string_view t_hex) {
    // room_event continues at byte 20, so these four zero bytes put t at byte 24.
    return room_event("4B36", "00000000" + std::string(t_hex));
}

std::string join(std::string_view name, JoinForm form) {
    if (form == JoinForm::one_digit) return join_leave_event(one_digit_named("E200", name));
    // The one-digit form has returned above; what is neither that nor counted gets 2B9F and six
    // zero bytes before the counted name.
    const std::string code = form == JoinForm::counted ? "0B20" : "2B9F" + std::string(12, '0');
    return join_leave_event(counted_named(code, name));
}

std::string leave(std::string_view name, LeaveForm form) {
    return join_leave_event(form == LeaveForm::one_digit ? one_digit_named("2B", name)
                                                         : counted_named("0B0E", name));
}

std::string chat_first_raw(std::string_view t_hex, std::string_view stream) {
    // Takes t as raw hex, so a test can give a sender field or header that the other builders
    // would not write.
    return chat_event(t_hex, stream);
}

std::string chat_line(const Sender& sender, std::string_view text, std::string_view stream) {
    // The whole text sits in this one frame, with its length in a single byte after 0B00.
    return chat_event(sender_field(sender) + "00000000" + "0B00" + counted(text), stream);
}

std::string chat_first(const Sender& sender, std::string_view piece, unsigned expected,
                       bool short_headed, std::string_view stream) {
    // The expected length is written as given and not worked out from the piece, so a test can
    // announce more text than this frame carries. The short head has one byte for it, the other a
    // word: 300 is written as 012C.
    const std::string head = short_headed ? "2064" + std::string("0B00") + hex_byte(expected)
                                          : "2000" + std::string("0B00") + hex_word(expected);
    return chat_event(sender_field(sender) + "00000000" + head + "0000" + counted(piece), stream);
}

std::string chat_middle(std::string_view piece, std::string_view stream) {
    // 0005 marks a middle piece and 0006, in chat_last, the final one. Neither repeats the sender
    // or the expected length, which only the first frame carries.
    return room_frame(stream, "0005" + counted(piece));
}

std::string embedded_part(const EmbeddedPart& part) {
    // "2056", "0000", what stands between (a spaced part's "2000"), "0B00", the
    // length, "0000", the counted text.
    const auto headed = [&part](std::string_view between) {
        // The length comes from the part and the count byte from its text, so the two can be made
        // to disagree. "Hi" with length 2 and nothing between gives 2056 0000 0B00 0002 0000 02
        // 4869.
        return "20560000" + std::string(between) + "0B00" + hex_word(part.length) + "0000" +
               counted(part.text);
    };
    switch (part.form) {
        case EmbeddedPart::Form::headed:
            return headed("");
        case EmbeddedPart::Form::spaced:
            return headed("2000");
        // part.length is not used in this form.
        case EmbeddedPart::Form::no_header:
            // The count is read where the length starts.
            return "2056"
                   "0001"
                   "0B00" +
                   counted(part.text);
        case EmbeddedPart::Form::fixed: {
            std::string text = hex(part.text);
            // Exactly seven bytes: a three-byte text gets eight zero digits after it, and a text
            // over seven bytes is cut.
            text.resize(14, '0');
            return "2056"
                   "0000"
                   "000000" +
                   text;
        }
    }
    return {};
}

std::string chat_last(std::string_view piece, const std::vector<EmbeddedPart>& parts,
                      std::string_view stream) {
    std::string rest = "0006" + counted(piece);
    // The parts follow the last piece in the order given, ahead of the closing 011D0000.
    for (const EmbeddedPart& part : parts) rest += embedded_part(part);
    return room_frame(stream, rest + "011D0000");
}

std::string room_full() {
    // This notice and the rate limit ones use subtype 7FE0 and carry no stream, unlike the room's
    // own frames under 7FE1.
    return at_frame("7FE0", "0000" + hex("The room you requested is full.") + "00");
}

std::string rate_limit() {
    return at_frame("7FE0", "0000" +
                                hex("You've made too many requests too quickly.  Please reduce "
                                    "the rate of your requests.") +
                                "00");
}

std::string rate_limit_and_room_full() {
    // Both notices share one payload, the rate limit first, and no 00 byte follows the text.
    return at_frame("7FE0", "0000" +
                                hex("You've made too many requests too quickly.  Please reduce "
                                    "the rate of your requests.") +
                                hex(" The room you requested is full"));
}

std::string room_closed(std::string_view stream) {
    // The twenty zero digits are ten bytes between the stream and the text, as in
    // eject_failure_text.
    return room_frame(stream, std::string(20, '0') + hex("The host has chosen to close the room."));
}

std::string eject_failure_text(std::string_view text, std::string_view stream) {
    return room_frame(stream, std::string(20, '0') + hex(text));
}

std::string eject_failure(std::string_view name, std::string_view stream) {
    // The name goes in as written, at the very start of the sentence.
    return eject_failure_text(std::string(name) + " is no longer in this room.", stream);
}

std::string confirmation_raw(std::string_view t_hex) {
    // Three zero bytes from byte 20 put t at byte 23, one earlier than in a join or leave event.
    return room_event("4B16", "000000" + std::string(t_hex));
}

std::string confirmation(std::string_view name, NameForm form) {
    const std::string n = hex(name);
    // The same layout as one_digit_named, with the same limit of seven bytes. The counted form
    // below also has two zero bytes after the name.
    if (form == NameForm::one_digit) return confirmation_raw("2B" + one_digit_count(n) + "0" + n);
    return confirmation_raw("0B00" + counted(name) + "0000");
}

// The client's frames are only a token and the caller's hex, with no stream or selector.
std::string client_ph(std::string_view rest_hex) { return token_frame("PH", rest_hex); }
std::string client_br(std::string_view rest_hex) { return token_frame("BR", rest_hex); }

}  // namespace tovi::test::room
