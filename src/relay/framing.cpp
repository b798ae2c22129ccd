#include "relay/framing.h"

#include "relay/scratch_buffer.h"

namespace tovi {

namespace {

// Digits 9-12 (bytes 4-5) hold the 2A payload length; digits 7-10 the 5A length.
// A frame is 2 x length + 12 digits in both framings.
std::optional<std::size_t> frame_digits(std::string_view text, std::size_t length_at) {
    const auto length = hex_number(text.substr(length_at, 4));
    if (!length) return std::nullopt;
    return 2 * static_cast<std::size_t>(*length) + 12;
}

bool starts_2a(std::string_view text) {
    return text.size() >= 2 && text[0] == '2' && text[1] == 'A';
}

// Whether held text still lacks part of the frame it begins: fewer than `header`
// digits, or fewer than its length promises. A chunk that leaves it so is only
// appended, so that a frame trickled in many small chunks is not gone over again
// with each of them.
bool waits_for_more(std::string_view held, std::size_t header, std::size_t length_at) {
    if (held.size() < header) return true;
    const auto digits = frame_digits(held, length_at);
    return digits && held.size() < *digits;
}

}  // namespace

void Framer2A::relay_to_server_2a(std::string_view chunk) {
    std::string& carry = carry_[0];
    ScratchBuffer joined(joined_);
    std::string_view text = chunk;
    if (!carry.empty()) {
        carry.append(chunk);
        if (!starts_2a(carry)) {
            carry.clear();  // the held part and the chunk are both lost
            return;
        }
        if (waits_for_more(carry, 12, 8)) return;
        joined->swap(carry);
        text = *joined;
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::string_view rest = text.substr(pos);
        if (rest.size() < 12) {
            carry.assign(rest);
            break;
        }
        // Only frames go on, with a number written into them: text that does not
        // begin one is dropped with what follows, as on the service's side.
        if (!starts_2a(rest)) break;
        const auto digits = frame_digits(rest, 8);
        if (!digits) break;  // a length that does not parse: the rest is dropped
        if (rest.size() < *digits) {
            carry.assign(rest);
            break;
        }
        forward(rest.substr(0, *digits), Direction::ClientToServer);
        pos += *digits;
    }
    flush(Direction::ClientToServer);
}

void Framer2A::relay_to_client_2a(std::string_view chunk) {
    std::string& carry = carry_[1];
    ScratchBuffer joined(joined_);
    std::string_view text = chunk;
    if (!carry.empty()) {
        carry.append(chunk);
        if (starts_2a(carry) && waits_for_more(carry, 14, 8)) return;
        joined->swap(carry);
        text = *joined;
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::string_view rest = text.substr(pos);
        if (!starts_2a(rest)) break;  // dropped; the carry stays empty
        // The server side waits for more than a bare header, so a lone frame with an
        // empty payload is held until the next chunk.
        if (rest.size() <= 13) {
            carry.assign(rest);
            break;
        }
        const auto digits = frame_digits(rest, 8);
        if (!digits) break;
        if (rest.size() < *digits) {
            carry.assign(rest);
            break;
        }
        forward(rest.substr(0, *digits), Direction::ServerToClient);
        pos += *digits;
    }
    flush(Direction::ServerToClient);
}

std::uint16_t Framer2A::next_sequence(Direction d) {
    auto& counter = counter_[index(d)];
    counter = static_cast<std::uint16_t>(counter + 1);
    return counter;
}

void Framer2A::forward(std::string_view frame, Direction direction) {
    if (!interpreter_->interpret_frame(frame, direction)) return;
    std::string& out = pending_[index(direction)];
    const std::size_t at = out.size();
    append_bytes_of_hex(out, frame);
    const std::uint16_t seq = next_sequence(direction);
    out[at + 2] = static_cast<char>(seq >> 8);
    out[at + 3] = static_cast<char>(seq & 0xFF);
}

void Framer2A::flush(Direction direction) {
    std::string& out = pending_[index(direction)];
    if (out.empty()) return;
    link_.write(direction == Direction::ClientToServer ? Side::Server : Side::Client, out);
    out.clear();
}

void Framer2A::renumber_frame(std::string& frame, Direction direction) {
    const std::uint16_t seq = next_sequence(direction);
    if (frame.size() < 8) return;
    frame.replace(4, 4, hex_word(seq));
}

void Framer2A::write_injected(const std::vector<std::string>& frames) {
    // Client frames already numbered in this chunk go out first, so that write
    // order and sequence order agree.
    flush(Direction::ClientToServer);
    std::string& out = pending_[0];
    for (std::string frame : frames) {
        if (frame.size() < 12) continue;
        renumber_frame(frame, Direction::ClientToServer);
        append_bytes_of_hex(out, frame);
    }
    flush(Direction::ClientToServer);
}

void Framer5A::relay(std::string_view chunk, std::size_t dir, Side to) {
    std::string& carry = carry_[dir];
    ScratchBuffer joined(joined_);
    std::string_view text = chunk;
    if (!carry.empty()) {
        carry.append(chunk);
        if (waits_for_more(carry, 10, 6)) return;
        joined->swap(carry);
        text = *joined;
    }
    // Whole frames stand back to back in the text: they are written in one piece.
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::string_view rest = text.substr(pos);
        if (rest.size() < 10) {
            carry.assign(rest);
            break;
        }
        const auto digits = frame_digits(rest, 6);
        if (!digits) break;
        if (rest.size() < *digits) {
            carry.assign(rest);
            break;
        }
        pos += *digits;
    }
    if (pos > 0) {
        ScratchBuffer out(out_);
        append_bytes_of_hex(*out, text.substr(0, std::min(pos, text.size())));
        link_.write(to, *out);
    }
}

}  // namespace tovi
