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
    // Whether interpret_frame would read the frame, told from the frame's bytes. One
    // that it would forward without a look is never turned into hex text for it.
    virtual bool reads_frame(std::string_view /*frame_bytes*/, Direction) const { return true; }
};

// Forwards everything: the relay's hook until a room protocol is attached.
class PassThroughInterpreter final : public FrameInterpreter {
public:
    bool interpret_frame(std::string_view, Direction) override { return true; }
    bool reads_frame(std::string_view, Direction) const override { return false; }
};

// 2A framing: 0x2A, channel, 16-bit sequence, 16-bit payload length, payload.
// Cuts both streams into whole frames, hands each to the interpreter and writes
// the survivors renumbered from a counter of its own per direction, so that each
// side sees an unbroken run of sequence numbers however many frames were dropped
// or injected.
//
// The streams are cut as bytes, and only the frame handed to the interpreter is
// turned into hex text: a chunk is never converted whole, and a forwarded frame
// goes on as the bytes it came in, renumbered.
class Framer2A {
public:
    explicit Framer2A(Link& link) : link_(link) {}

    void set_interpreter(FrameInterpreter* interpreter) {
        interpreter_ = interpreter ? interpreter : &pass_through_;
    }

    // Each chunk as it was read from the client or the service.
    void relay_to_server(std::string_view bytes) { relay(bytes, Direction::ClientToServer); }
    void relay_to_client(std::string_view bytes) { relay(bytes, Direction::ServerToClient); }
    // The same for a chunk given as hex text. Text from the first pair that is not
    // hex on cannot begin a frame: it is dropped with the frame it falls in.
    void relay_to_server_2a(std::string_view hex) { relay_hex(hex, Direction::ClientToServer); }
    void relay_to_client_2a(std::string_view hex) { relay_hex(hex, Direction::ServerToClient); }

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

    // The start of an unfinished frame held for the next chunk, as hex text.
    HexPacket carry(Direction d) const { return hex_from_bytes(carry_[index(d)]); }
    std::uint16_t counter(Direction d) const { return counter_[index(d)]; }
    void set_counter(Direction d, std::uint16_t value) { counter_[index(d)] = value; }

private:
    static std::size_t index(Direction d) { return d == Direction::ClientToServer ? 0 : 1; }
    void relay(std::string_view bytes, Direction direction);
    void relay_hex(std::string_view hex, Direction direction);
    std::uint16_t next_sequence(Direction d);
    void forward(std::string_view frame, Direction direction);
    void take_run(Direction direction);
    void flush(Direction direction);

    Link& link_;
    PassThroughInterpreter pass_through_;
    FrameInterpreter* interpreter_ = &pass_through_;
    std::array<std::string, 2> carry_;  // bytes
    std::array<std::uint16_t, 2> counter_{0, 0};
    // Frames of the current chunk, numbered and waiting for the chunk's one write.
    std::array<std::string, 2> pending_;
    // The frames forwarded last that stand back to back in the chunk, not yet
    // numbered: taken into pending_ in one piece.
    std::array<std::string_view, 2> run_;
    // Buffers kept for their capacity (see ScratchBuffer): the carry joined to a
    // chunk, and the hex text of the frame being interpreted.
    std::string joined_;
    std::string frame_hex_;
};

// 5A framing: relayed frame by frame, unchanged and unread.
class Framer5A {
public:
    explicit Framer5A(Link& link) : link_(link) {}

    // Each chunk as it was read; the whole frames of a chunk go on in one write.
    void relay_to_server(std::string_view bytes) { relay(bytes, 0, Side::Server); }
    void relay_to_client(std::string_view bytes) { relay(bytes, 1, Side::Client); }
    // The same for a chunk given as hex text, dropped from its first pair that is not hex.
    void relay_to_server_5a(std::string_view hex) { relay_hex(hex, 0, Side::Server); }
    void relay_to_client_5a(std::string_view hex) { relay_hex(hex, 1, Side::Client); }

    void reset_carry() {
        carry_[0].clear();
        carry_[1].clear();
    }
    HexPacket carry(Direction d) const {
        return hex_from_bytes(carry_[d == Direction::ClientToServer ? 0 : 1]);
    }

private:
    void relay(std::string_view bytes, std::size_t dir, Side to);
    void relay_hex(std::string_view hex, std::size_t dir, Side to);

    Link& link_;
    std::array<std::string, 2> carry_;  // bytes
    std::string joined_;                // kept for its capacity (see ScratchBuffer)
};

}  // namespace tovi
