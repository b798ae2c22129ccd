#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovi {

// Packet data as text: two upper-case hex digits per byte, no separators.
// All framing, matching and building of protocol data works on this form.
using HexPacket = std::string;

// Each byte as two upper-case hex digits; the empty input gives the empty text.
HexPacket hex_from_bytes(std::string_view data);
// The same into out, replacing what it held: a caller converting chunk after
// chunk keeps one buffer instead of allocating each time.
void hex_from_bytes(std::string_view data, HexPacket& out);

// Appends the bytes of hex text two digits at a time, for text that is hex by
// construction (as produced by hex_from_bytes): a pair that is not hexadecimal
// gives 0 and a trailing single digit is ignored.
void append_bytes_of_hex(std::string& out, std::string_view hex);

// Reads the text two digits at a time. A trailing single digit becomes a byte of
// its own value. A pair that is not hexadecimal repeats the byte before it (or
// yields nothing when it comes first). Lower-case digits are accepted.
std::string bytes_from_hex(std::string_view hex);

// The value of one hex digit, or -1.
constexpr int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// hex_digit_value for every char, for the conversions that run on every byte.
inline constexpr std::array<std::int8_t, 256> kHexDigitValues = [] {
    std::array<std::int8_t, 256> values{};
    for (int c = 0; c < 256; ++c) {
        values[static_cast<std::size_t>(c)] =
            static_cast<std::int8_t>(hex_digit_value(static_cast<char>(c)));
    }
    return values;
}();

inline int hex_digit_value_fast(char c) { return kHexDigitValues[static_cast<unsigned char>(c)]; }

// The number written by a run of hex digits (at most eight), or nothing when the
// run is empty or holds a character that is not a hex digit.
std::optional<std::uint32_t> hex_number(std::string_view digits);

// value(d-e) of the protocol layouts: the number written by the 1-based digits
// first..last of text, or nothing when they are missing or not hexadecimal.
std::optional<std::uint32_t> hex_value_at(std::string_view text, std::size_t first,
                                          std::size_t last);

// A value as exactly two (one byte) or four (16 bits) upper-case hex digits.
std::string hex_byte(unsigned value);
std::string hex_word(unsigned value);

}  // namespace tovi
