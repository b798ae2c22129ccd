/*
 * Builds the hex text of list items by joining a form's fixed digits, a count where the form has
 * one, and the name's bytes in hex. The items are plain strings, so a test concatenates them into
 * a body, which at_payload then puts behind its head.
 */
#include "support/roster_frames.h"

#include "relay/hex_packet.h"

namespace tovi::test::roster {

namespace {
std::string length_byte(std::string_view name) {
    return hex_byte(static_cast<unsigned>(name.size()));
}
// The one hex digit that counts a short name's digits.
std::string digit_count(std::string_view name) {
    // "Ann" gives 6, written "06", and the cut leaves "6"; eight characters would give "10" and
    // leave a wrong "0".
    return hex_byte(static_cast<unsigned>(2 * name.size())).substr(1);
}
}  // namespace

std::string item_0b(std::string_view name) {
    return "0B0C" + length_byte(name) + hex_from_bytes(name);
}

std::string item_0b_0005(std::string_view first_piece) {
    return "0B0C01"
           "0005" +
           length_byte(first_piece) + hex_from_bytes(first_piece);
}

std::string item_0b_20_5(std::string_view first_piece) {
    return "0B0C01"
           "20" +
           digit_count(first_piece) + "5" + hex_from_bytes(first_piece);
}

std::string item_0b_20(std::string_view first_piece) {
    // No count is written, so nothing marks where the piece stops: an item put after it would read
    // as more of the name.
    return "0B0C01"
           "20"
           "000" +
           hex_from_bytes(first_piece);
}

std::string item_8c(std::string_view name) {
    return "8C" + length_byte(name) + hex_from_bytes(name);
}

std::string item_00(std::string_view name) {
    return "0006" + length_byte(name) + hex_from_bytes(name);
}

// The short forms: the count digit, one digit the parser passes over, the name.
std::string item_2b(std::string_view name) {
    return "2B" + digit_count(name) + "0" + hex_from_bytes(name);
}

std::string item_20_as_2b(std::string_view name) {
    return "20" + digit_count(name) + "0" + hex_from_bytes(name);
}

std::string item_20_0b0c() { return "2001"; }

std::string end_marker(std::string_view code) { return "211D" + std::string(code); }

std::string at_payload(std::string_view body, std::string_view stream) {
    return "61747FE1" + std::string(stream) + std::string(body);
}

std::string collected(std::initializer_list<std::string_view> bodies, std::string_view stream) {
    std::string text;
    // Every body gets its own head, so a name split across two bodies has a head between its
    // pieces.
    for (std::string_view body : bodies) text += at_payload(body, stream);
    return text;
}

}  // namespace tovi::test::roster
