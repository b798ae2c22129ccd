#pragma once

// Reading the fields of a frame's hex text by 1-based digit positions, the way the
// room layouts are written. Every read is bounds-checked: a field that the text does
// not hold comes back empty or as nothing, never as a read past the end.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "relay/hex_packet.h"

namespace tovi::fields {

// The text from 1-based digit d on; empty when d lies past the end.
inline std::string_view from_digit(std::string_view text, std::size_t d) {
    if (d < 1 || d - 1 >= text.size()) return {};
    return text.substr(d - 1);
}

// Exactly n digits from 1-based digit d, or nothing when the text is too short.
inline std::optional<std::string_view> digits(std::string_view text, std::size_t d, std::size_t n) {
    if (d < 1 || d - 1 > text.size() || text.size() - (d - 1) < n) return std::nullopt;
    return text.substr(d - 1, n);
}

// Up to n digits from 1-based digit d: as many as the text holds.
inline std::string_view digits_clamped(std::string_view text, std::size_t d, std::size_t n) {
    return from_digit(text, d).substr(0, n);
}

// The hex of payload bytes first..last (payload byte 0 is digits 1-2), or nothing.
inline std::optional<std::string_view> payload_bytes(std::string_view payload, std::size_t first,
                                                     std::size_t last) {
    return digits(payload, 2 * first + 1, 2 * (last - first + 1));
}

inline bool payload_bytes_are(std::string_view payload, std::size_t first, std::size_t last,
                              std::string_view expected) {
    const auto field = payload_bytes(payload, first, last);
    return field && *field == expected;
}

// The stream identifier a payload carries in bytes 4-5; a payload too short to hold
// them names no stream.
inline std::optional<std::string_view> stream_of(std::string_view payload) {
    return payload_bytes(payload, 4, 5);
}

inline bool same_stream(std::string_view payload, const std::optional<std::string>& stream) {
    const auto own = stream_of(payload);
    return own && stream && *own == *stream;
}

// The field from 1-based digit d whose length is written at digits count_first..
// count_last of the same text (a byte count when bytes is set, else a digit count);
// nothing when the count is not hexadecimal or the field runs past the end.
inline std::optional<std::string_view> counted_field(std::string_view text, std::size_t count_first,
                                                     std::size_t count_last, std::size_t d,
                                                     bool bytes) {
    const auto count = hex_value_at(text, count_first, count_last);
    if (!count) return std::nullopt;
    return digits(text, d, (bytes ? 2 : 1) * static_cast<std::size_t>(*count));
}

inline bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

}  // namespace tovi::fields
