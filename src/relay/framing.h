#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ports/ports.h"
#include "relay/hex_packet.h"

namespace tovi {

enum class Direction { ClientToServer, ServerToClient };

// The hook between the 2A relay and the room protocol: sees every whole frame
// (as hex text) before it is written on, and says whether to forward it.
class FrameInterpreter {
public:
    virtual ~FrameInterpreter() = default;
    virtual bool interpret_frame(std::string_view frame, Direction direction) = 0;
};

// Forwards everything: the relay's hook until a room protocol is attached.
class PassThroughInterpreter final : public FrameInterpreter {
public:
    bool interpret_frame(std::string_view, Direction) override { return true; }
};

// 2A framing: 0x2A, channel, 16-bit sequence, 16-bit payload length, payload.
// Cuts both streams into whole frames, hands each to the interpreter and writes
// the survivors renumbered from a counter of its own per direction, so that each
// side sees an unbroken run of sequence numbers however many frames were dropped
// or injected.
class Framer2A {
public:
    explicit Framer2A(Link& link) : link_(link) {}

    void set_interpreter(FrameInterpreter* interpreter) {
        interpreter_ = interpreter ? interpreter : &pass_through_;
    }

    void relay_to_server_2a(std::string_view chunk);
    void relay_to_client_2a(std::string_view chunk);

    // Frames built by the program itself: each is numbered in the client-to-server
    // series and all are written to the service in one write. They never pass
    // through the carry buffer, so a half-received client frame is not joined to them.
    void write_injected(const std::vector<std::string>& frames);
    void write_injected(const std::string& frame) { write_injected(std::vector{frame}); }

    // Advances the direction's counter (wrapping at 0xFFFF) and writes it into the
    // frame's sequence field (hex digits 5-8).
    void renumber_frame(std::string& frame, Direction direction);

    // A new client connection starts with empty carry buffers; the counters run on.
    void reset_carry() {
        carry_[0].clear();
        carry_[1].clear();
    }

    const std::string& carry(Direction d) const { return carry_[index(d)]; }
    std::uint16_t counter(Direction d) const { return counter_[index(d)]; }
    void set_counter(Direction d, std::uint16_t value) { counter_[index(d)] = value; }

private:
    static std::size_t index(Direction d) { return d == Direction::ClientToServer ? 0 : 1; }
    std::uint16_t next_sequence(Direction d);
    void forward(std::string_view frame, Direction direction);
    void flush(Direction direction);

    Link& link_;
    PassThroughInterpreter pass_through_;
    FrameInterpreter* interpreter_ = &pass_through_;
    std::array<std::string, 2> carry_;
    std::array<std::uint16_t, 2> counter_{0, 0};
    // Frames of the current chunk, numbered and waiting for the chunk's one write.
    std::array<std::string, 2> pending_;
    // The carry joined to a chunk, kept for its capacity (see ScratchBuffer).
    std::string joined_;
};

// 5A framing: relayed frame by frame, unchanged and unread.
class Framer5A {
public:
    explicit Framer5A(Link& link) : link_(link) {}

    void relay_to_server_5a(std::string_view chunk) { relay(chunk, 0, Side::Server); }
    void relay_to_client_5a(std::string_view chunk) { relay(chunk, 1, Side::Client); }

    void reset_carry() {
        carry_[0].clear();
        carry_[1].clear();
    }
    const std::string& carry(Direction d) const {
        return carry_[d == Direction::ClientToServer ? 0 : 1];
    }

private:
    void relay(std::string_view chunk, std::size_t dir, Side to);

    Link& link_;
    std::array<std::string, 2> carry_;
    // Buffers kept for their capacity (see ScratchBuffer).
    std::string joined_;
    std::string out_;
};

}  // namespace tovi
