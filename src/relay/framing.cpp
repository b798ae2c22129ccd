#include "relay/framing.h"

#include "relay/scratch_buffer.h"

namespace tovi {

namespace {

constexpr char kMarker2A = 0x2A;

// What tells the framings apart where they are cut: how much of a frame must be
// there before its length can be read, where the length stands, and whether
// frames are marked with 0x2A. A frame is length + 6 bytes in both framings.
struct Header {
    std::size_t held_below;  // a rest shorter than this (in bytes) is held for more
    std::size_t length_at;   // the byte where the 16-bit big-endian length begins
    bool marked;             // text that does not begin with 0x2A is dropped
    bool marked_when_short;  // ... even a rest too short to be cut yet
};

// The client's side holds a rest shorter than a header untested; the service's
// side waits for more than a bare header, so a lone frame with an empty payload is
// held until the next chunk.
constexpr Header k2AUp{6, 4, true, false};
constexpr Header k2ADown{7, 4, true, true};
constexpr Header k5A{5, 3, false, false};

std::size_t frame_size(std::string_view text, const Header& h) {
    const auto high = static_cast<unsigned char>(text[h.length_at]);
    const auto low = static_cast<unsigned char>(text[h.length_at + 1]);
    return (static_cast<std::size_t>(high) << 8 | low) + 6;
}

bool starts_2a(std::string_view text) { return !text.empty() && text[0] == kMarker2A; }

// Whether held bytes still lack part of the frame they begin. A chunk that leaves
// them so is only appended, so that a frame trickled in many small chunks is not
// gone over again with each of them.
bool waits_for_more(std::string_view held, const Header& h) {
    return held.size() < h.held_below || held.size() < frame_size(held, h);
}

// Joins the held part to a chunk and cuts the bytes into whole frames: each goes
// to frame() in order, then the run of them to done(). The start of an unfinished
// frame is held for the next chunk; bytes that do not begin a frame are dropped
// with all that follows them.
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
        // Only frames go on: on the client's side too, bytes that are not one are
        // never numbered and passed on as if they were.
        if (h.marked && (!short_rest || h.marked_when_short) && !starts_2a(rest)) break;
        if (short_rest) {
            carry.assign(rest);
            break;
        }
        const std::size_t size = frame_size(rest, h);
        if (rest.size() < size) {
            carry.assign(rest);
            break;
        }
        frame(rest.substr(0, size));
        pos += size;
    }
    done(text.substr(0, pos));
}

// The bytes of hex text up to its first pair that is not hex (or an odd last
// digit); whether the text was hex to its end.
bool bytes_of_hex_pairs(std::string_view hex, std::string& out) {
    std::size_t i = 0;
    while (i + 1 < hex.size() && hex_digit_value_fast(hex[i]) >= 0 &&
           hex_digit_value_fast(hex[i + 1]) >= 0) {
        i += 2;
    }
    append_bytes_of_hex(out, hex.substr(0, i));
    return i == hex.size();
}

}  // namespace

void Framer2A::relay(std::string_view bytes, Direction direction) {
    cut_frames(
        carry_[index(direction)], joined_, bytes,
        direction == Direction::ClientToServer ? k2AUp : k2ADown,
        [this, direction](std::string_view frame) { forward(frame, direction); },
        [this, direction](std::string_view) { flush(direction); });
}

void Framer2A::relay_hex(std::string_view hex, Direction direction) {
    std::string bytes;
    const bool whole = bytes_of_hex_pairs(hex, bytes);
    relay(bytes, direction);
    if (!whole) carry_[index(direction)].clear();
}

std::uint16_t Framer2A::next_sequence(Direction d) {
    auto& counter = counter_[index(d)];
    counter = static_cast<std::uint16_t>(counter + 1);
    return counter;
}

void Framer2A::forward(std::string_view frame, Direction direction) {
    if (interpreter_->reads_frame(frame, direction)) {
        // What the interpreter injects takes the next number: the frames before
        // this one are numbered first.
        take_run(direction);
        ScratchBuffer hex(frame_hex_);
        hex_from_bytes(frame, *hex);
        if (!interpreter_->interpret_frame(*hex, direction)) return;
    }
    std::string_view& run = run_[index(direction)];
    if (!run.empty() && run.data() + run.size() == frame.data()) {
        run = std::string_view(run.data(), run.size() + frame.size());
        return;
    }
    take_run(direction);
    run = frame;
}

void Framer2A::take_run(Direction direction) {
    std::string_view& run = run_[index(direction)];
    if (run.empty()) return;
    std::string& out = pending_[index(direction)];
    std::size_t at = out.size();
    out.append(run);
    run = {};
    // The run holds whole frames only: the header of each tells where the next begins
    // (both 2A headers hold the length alike).
    while (at < out.size()) {
        const std::uint16_t seq = next_sequence(direction);
        out[at + 2] = static_cast<char>(seq >> 8);
        out[at + 3] = static_cast<char>(seq & 0xFF);
        at += frame_size(std::string_view(out).substr(at), k2AUp);
    }
}

void Framer2A::flush(Direction direction) {
    take_run(direction);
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

void Framer5A::relay(std::string_view bytes, std::size_t dir, Side to) {
    // Whole frames stand back to back in the chunk: they are written in one piece.
    cut_frames(
        carry_[dir], joined_, bytes, k5A, [](std::string_view) {},
        [this, to](std::string_view frames) {
            if (!frames.empty()) link_.write(to, frames);
        });
}

void Framer5A::relay_hex(std::string_view hex, std::size_t dir, Side to) {
    std::string bytes;
    const bool whole = bytes_of_hex_pairs(hex, bytes);
    relay(bytes, dir, to);
    if (!whole) carry_[dir].clear();
}

}  // namespace tovi
