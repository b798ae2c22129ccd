#include "relay/framing.h"

#include "relay/scratch_buffer.h"

namespace tovi {

namespace {

// What tells the framings apart where they are cut: how much of a frame must be
// there before its length can be read, where the length stands, and whether
// frames are marked with 2A. A frame is 2 x length + 12 digits in both framings.
struct Header {
    std::size_t held_below;  // a rest shorter than this (in digits) is held for more
    std::size_t length_at;   // 0-based digit of the 16-bit length
    bool marked;             // text that does not begin with "2A" is dropped
    bool marked_when_short;  // ... even a rest too short to be cut yet
};

// The client's side holds a rest shorter than a header untested; the service's
// side waits for more than a bare header, so a lone frame with an empty payload is
// held until the next chunk.
constexpr Header k2AUp{12, 8, true, false};
constexpr Header k2ADown{14, 8, true, true};
constexpr Header k5A{10, 6, false, false};

std::optional<std::size_t> frame_digits(std::string_view text, const Header& h) {
    const auto length = hex_number(text.substr(h.length_at, 4));
    if (!length) return std::nullopt;
    return 2 * static_cast<std::size_t>(*length) + 12;
}

bool starts_2a(std::string_view text) {
    return text.size() >= 2 && text[0] == '2' && text[1] == 'A';
}

// Whether held text still lacks part of the frame it begins. A chunk that leaves
// it so is only appended, so that a frame trickled in many small chunks is not
// gone over again with each of them.
bool waits_for_more(std::string_view held, const Header& h) {
    if (held.size() < h.held_below) return true;
    const auto digits = frame_digits(held, h);
    return digits && held.size() < *digits;
}

// Joins the held part to a chunk and cuts the text into whole frames: each goes to
// frame() in order, then the run of them to done(). The start of an unfinished
// frame is held for the next chunk; text that does not begin a frame, or whose
// length does not parse, is dropped with all that follows it.
template <class Frame, class Done>
void cut_frames(std::string& carry, std::string& joined_home, std::string_view chunk,
                const Header& h, Frame&& frame, Done&& done) {
    ScratchBuffer joined(joined_home);
    std::string_view text = chunk;
    if (!carry.empty()) {
        carry.append(chunk);
        if (h.marked && !starts_2a(carry)) {
            carry.clear();  // the held part and the chunk are both lost
            return;
        }
        if (waits_for_more(carry, h)) return;
        joined->swap(carry);
        text = *joined;
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::string_view rest = text.substr(pos);
        const bool short_rest = rest.size() < h.held_below;
        // Only frames go on: on the client's side too, text that is not one is
        // never numbered and passed on as if it were.
        if (h.marked && (!short_rest || h.marked_when_short) && !starts_2a(rest)) break;
        if (short_rest) {
            carry.assign(rest);
            break;
        }
        const auto digits = frame_digits(rest, h);
        if (!digits) break;
        if (rest.size() < *digits) {
            carry.assign(rest);
            break;
        }
        frame(rest.substr(0, *digits));
        pos += *digits;
    }
    done(text.substr(0, pos));
}

}  // namespace

void Framer2A::relay_to_server_2a(std::string_view chunk) {
    cut_frames(
        carry_[0], joined_, chunk, k2AUp,
        [this](std::string_view frame) { forward(frame, Direction::ClientToServer); },
        [this](std::string_view) { flush(Direction::ClientToServer); });
}

void Framer2A::relay_to_client_2a(std::string_view chunk) {
    cut_frames(
        carry_[1], joined_, chunk, k2ADown,
        [this](std::string_view frame) { forward(frame, Direction::ServerToClient); },
        [this](std::string_view) { flush(Direction::ServerToClient); });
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
    // Whole frames stand back to back in the text: they are written in one piece.
    cut_frames(
        carry_[dir], joined_, chunk, k5A, [](std::string_view) {},
        [this, to](std::string_view frames) {
            if (frames.empty()) return;
            ScratchBuffer out(out_);
            append_bytes_of_hex(*out, frames);
            link_.write(to, *out);
        });
}

}  // namespace tovi
