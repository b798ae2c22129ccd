#pragma once

// The byte scripts the fuzz targets read: one operation byte, then its arguments.
// Reading never fails: past the end every number reads as zero and every string
// as empty, so any input is a script. The corpus generator writes scripts with
// the Writer below, so seeds and decoder cannot drift apart.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovi::fuzz {

// A breach of an invariant: stops the run where it happened, so libFuzzer keeps the input.
#define TOVI_FUZZ_CHECK(condition)          \
    do {                                    \
        if (!(condition)) __builtin_trap(); \
    } while (0)

class Script {
public:
    Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool done() const { return pos_ >= size_; }
    std::size_t left() const { return size_ - pos_; }

    std::uint8_t u8() { return done() ? 0 : data_[pos_++]; }
    std::uint16_t u16() {
        const unsigned hi = u8();
        return static_cast<std::uint16_t>(hi << 8 | u8());
    }
    bool bit() { return (u8() & 1) != 0; }

    // A string of up to 255 bytes: a length byte, then the bytes.
    std::string short_bytes() { return take(u8()); }
    // A string of up to `max` bytes: a 16-bit length (taken modulo max + 1), then the bytes.
    std::string long_bytes(std::size_t max) { return take(u16() % (max + 1)); }
    // Everything that is left.
    std::string rest() { return take(left()); }

private:
    std::string take(std::size_t n) {
        if (n > left()) n = left();
        std::string out(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return out;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

class Writer {
public:
    Writer& u8(unsigned v) {
        out_.push_back(static_cast<char>(v & 0xFF));
        return *this;
    }
    Writer& u16(unsigned v) { return u8(v >> 8).u8(v); }
    Writer& short_bytes(std::string_view s) {
        u8(static_cast<unsigned>(s.size()));
        out_.append(s.substr(0, 255));
        return *this;
    }
    Writer& long_bytes(std::string_view s) {
        u16(static_cast<unsigned>(s.size()));
        out_.append(s);
        return *this;
    }
    Writer& raw(std::string_view s) {
        out_.append(s);
        return *this;
    }
    const std::string& text() const { return out_; }

private:
    std::string out_;
};

// The steps of fuzz_engine, in the order of their operation byte.
enum class EngineOp : std::uint8_t {
    client_bytes,   // long_bytes: a raw chunk from the client
    server_bytes,   // long_bytes: a raw chunk from the service
    client_frames,  // u8 count, then per frame: u8 channel, long_bytes payload; u16 cut
    server_frames,  // the same from the service
    room_frame,     // u8 builder, its arguments, u16 cut: one built frame from the service
    roster_frame,   // u8 stream, u8 item count, items, u8 end code: a people or banned list payload
    timer_tick,     // u8 timer id: one tick of a running timer
    advance,        // u16 ms, u8 scale: the fake clock runs on
    connection_request,
    upstream_up,
    upstream_fails,  // short_bytes description
    close,           // u8 side
    error,           // u8 side, short_bytes description
    chat_line,       // u8 sender mode, [short_bytes sender], u8 line mode, line arguments
    feature_switch,  // u8 switch, u8 checked
    settings_text,   // u8 which (own or Nirel3), long_bytes text
    room_option,     // u8 option, u8 checked
    chat_panel,      // u8 action, [short_bytes message]
    proxy_field,     // u8 field, u8 action, short_bytes text
    queue_line,      // u8 mode, short_bytes text
    listen_failure,  // u8 failing
    box,             // u8 what: 0 holds the next box open; 1 answers it; 2 answers it twice
    eject_queue,     // u8 on: the eject queue switch
    restart,         // the program ends and starts again on the same history store
    guard,           // u8 what, its arguments: the room guard's page, lines, joins, seconds
    count
};

// What the guard step does.
enum class GuardOp : std::uint8_t {
    enable,     // u8 on
    rule,       // u8 rule, u8 on, u8 watch, u8 ops, u8 points, u8 action, u8 minutes
    threshold,  // u8 threshold, u16 value (out of bounds too: the guard bounds it)
    ladder,     // u8 step, u8 kind (0: end), u8 minutes
    shield,     // u8 on, u8 minutes, u8 kind, u8 minutes
    burst,      // u8 names, u8 lines each, short_bytes line: many names saying one line
    joins,      // u8 count, short_bytes prefix: names coming in
    seconds,    // u16 seconds of the guard's clock
    end_shield,
    count
};

// The builders of the room_frame step.
enum class RoomBuilder : std::uint8_t {
    room_entry,  // u8 stream, short_bytes rest
    chat_form,   // u8 stream
    room_frame,  // u8 stream, long_bytes rest
    room_event,  // u8 selector, u8 stream, long_bytes from byte 20
    join,        // u8 form, short_bytes name
    leave,       // u8 form, short_bytes name
    chat_line,   // u8 sender form, short_bytes sender, short_bytes text, u8 stream
    chat_first,  // u8 sender form, short_bytes sender, short_bytes piece, u8 expected, u8 short, u8
                 // stream
    chat_middle,  // short_bytes piece, u8 stream
    chat_last,    // short_bytes piece, u8 parts, per part: u8 form, u8 length, short_bytes text; u8
                  // stream
    notice,       // u8 which: room full, rate limit, both, room closed (u8 stream)
    eject_failure,  // short_bytes name, u8 stream
    confirmation,   // u8 form, short_bytes name
    at_frame,       // u8 subtype, long_bytes rest
    token_frame,    // u8 token, long_bytes rest
    count
};

}  // namespace tovi::fuzz
