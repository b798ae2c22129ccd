#pragma once

// Builders for wire frames, so tests read as traffic rather than hex soup.

#include <cstdint>
#include <string>
#include <string_view>

#include "relay/hex_packet.h"

namespace tovi::test {

// A 2A frame (hex) around a payload given as hex.
inline std::string frame_2a(std::string_view payload_hex, std::uint16_t seq = 0x1234,
                            unsigned channel = 0x02) {
    return "2A" + hex_byte(channel) + hex_word(seq) +
           hex_word(static_cast<unsigned>(payload_hex.size() / 2)) + std::string(payload_hex);
}

// A 5A frame (hex): marker, two unread bytes, the length, then length + 1 bytes.
inline std::string frame_5a(std::string_view rest_hex, std::string_view unread = "0102") {
    const unsigned length = static_cast<unsigned>(rest_hex.size() / 2) - 1;
    return "5A" + std::string(unread) + hex_word(length) + std::string(rest_hex);
}

inline std::string bytes(std::string_view hex) { return bytes_from_hex(hex); }

// The sequence number of a 2A frame given as bytes.
inline unsigned seq_of(std::string_view frame_bytes) {
    return (static_cast<unsigned char>(frame_bytes[2]) << 8) |
           static_cast<unsigned char>(frame_bytes[3]);
}

}  // namespace tovi::test
