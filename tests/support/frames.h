#pragma once

// Builders for wire frames, so tests read as traffic rather than hex soup.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// A byte stream of 2A frames cut back into frames (as bytes); the tail is the start
// of a frame whose rest has not come.
struct Split2A {
    std::vector<std::string> frames;
    std::string tail;
};
inline Split2A split_2a(std::string_view stream) {
    Split2A out;
    std::size_t pos = 0;
    while (pos + 6 <= stream.size()) {
        const std::size_t len = (static_cast<unsigned char>(stream[pos + 4]) << 8) |
                                static_cast<unsigned char>(stream[pos + 5]);
        if (pos + 6 + len > stream.size()) break;
        out.frames.emplace_back(stream.substr(pos, 6 + len));
        pos += 6 + len;
    }
    out.tail = stream.substr(pos);
    return out;
}

// The payloads of 2A frames given as hex (what follows the six header bytes).
inline std::vector<std::string> payloads_of(const std::vector<std::string>& frames_hex) {
    std::vector<std::string> payloads;
    for (const std::string& frame : frames_hex) payloads.push_back(frame.substr(12));
    return payloads;
}

// The whole frames of a 2A byte stream, as hex.
inline std::vector<std::string> split_frames_hex(std::string_view stream) {
    std::vector<std::string> frames;
    for (const std::string& frame : split_2a(stream).frames)
        frames.push_back(hex_from_bytes(frame));
    return frames;
}

}  // namespace tovi::test
