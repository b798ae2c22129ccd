#include "relay/framing.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

#include "support/fakes.h"
#include "support/frames.h"

namespace tovi {
namespace {

using test::bytes;
using test::frame_2a;
using test::frame_5a;

// Drops the frames whose payload begins with one of the given tokens, records the
// rest; reads only the frames of read_tokens when they are given.
class ScriptedInterpreter : public FrameInterpreter {
public:
    bool interpret_frame(std::string_view frame, Direction direction) override {
        seen.emplace_back(frame);
        directions.push_back(direction);
        if (on_frame) on_frame(frame, direction);
        return !drop_tokens.count(std::string(frame.substr(12, 4)));
    }
    bool reads_frame(std::string_view frame_bytes, Direction) const override {
        return !read_tokens || read_tokens->count(hex_from_bytes(frame_bytes.substr(6, 2)));
    }
    std::set<std::string> drop_tokens;
    std::optional<std::set<std::string>> read_tokens;
    std::vector<std::string> seen;
    std::vector<Direction> directions;
    std::function<void(std::string_view, Direction)> on_frame;
};

// Splits a byte stream of 2A frames back into frames.
std::vector<std::string> split_2a(std::string_view stream) {
    test::Split2A split = test::split_2a(stream);
    EXPECT_EQ(split.tail, "") << "a partial frame was written";
    return std::move(split.frames);
}

class Framer2ATest : public ::testing::Test {
protected:
    void SetUp() override {
        link.client_connected = link.server_connected = true;
        framer.set_interpreter(&interpreter);
    }
    void feed(Direction d, std::string_view hex) {
        if (d == Direction::ClientToServer) {
            framer.relay_to_server_2a(hex);
        } else {
            framer.relay_to_client_2a(hex);
        }
    }
    std::string& out(Direction d) {
        return link.received(d == Direction::ClientToServer ? Side::Server : Side::Client);
    }

    test::FakeLink link;
    ScriptedInterpreter interpreter;
    Framer2A framer{link};
};

// Three frames of both directions, the middle one with a larger payload.
const std::string kStream =
    frame_2a("4174AABBCC") + frame_2a(std::string(600, '7') + "42") + frame_2a("6174");

std::string renumbered(std::string_view stream_hex, unsigned first_seq) {
    std::string expected;
    unsigned seq = first_seq;
    for (auto& f : split_2a(bytes(stream_hex))) {
        f[2] = static_cast<char>(seq >> 8);
        f[3] = static_cast<char>(seq & 0xFF);
        expected += f;
        ++seq;
    }
    return expected;
}

TEST_F(Framer2ATest, same_frames_and_numbers_however_the_stream_is_cut) {
    const std::string expected = renumbered(kStream, 1);
    for (Direction d : {Direction::ClientToServer, Direction::ServerToClient}) {
        // Whole, then cut at every point into two chunks, then byte by byte.
        std::vector<std::vector<std::size_t>> cutsets{{}};
        for (std::size_t k = 2; k < kStream.size(); k += 2) cutsets.push_back({k});
        std::vector<std::size_t> every;
        for (std::size_t k = 2; k < kStream.size(); k += 2) every.push_back(k);
        cutsets.push_back(every);

        for (const auto& cuts : cutsets) {
            framer.set_counter(d, 0);
            out(d).clear();
            std::size_t at = 0;
            for (std::size_t cut : cuts) {
                feed(d, std::string_view(kStream).substr(at, cut - at));
                at = cut;
            }
            feed(d, std::string_view(kStream).substr(at));
            ASSERT_EQ(out(d), expected)
                << "cuts: " << cuts.size() << " first " << (cuts.empty() ? 0 : cuts[0]);
            ASSERT_TRUE(framer.carry(d).empty());
        }
    }
}

// The chunks as the relay reads them, cut anywhere: whatever the cuts, the same
// frames are interpreted and written, and the same rest is held, as when the
// stream's hex text comes whole.
TEST_F(Framer2ATest, chunks_of_bytes_cut_at_every_point_give_what_the_whole_text_gives) {
    struct Case {
        const char* name;
        std::string stream;  // hex
        // Whether the client's side holds the same rest however the stream is cut: it
        // holds a fresh chunk too short for a header untested, but not a joined one.
        bool same_rest_up = true;
    };
    const Case cases[] = {
        {"frames of all sizes", kStream + frame_2a("") + frame_2a("4174") + frame_2a("")},
        {"a dropped frame among them", frame_2a("4174") + frame_2a("7777AA") + frame_2a("6174")},
        {"an unfinished frame at the end", kStream + frame_2a("4174AABBCC").substr(0, 16)},
        {"a short rest at the end", kStream + "2A02"},
        {"text that begins no frame", kStream + "00112233445566778899", false},
        {"a short rest that begins none", kStream + "0011", false},
    };
    interpreter.drop_tokens = {"7777"};
    for (const Case& c : cases) {
        for (Direction d : {Direction::ClientToServer, Direction::ServerToClient}) {
            SCOPED_TRACE(std::string(c.name) +
                         (d == Direction::ClientToServer ? ", up" : ", down"));
            const auto start = [&] {
                framer.set_counter(d, 0);
                framer.reset_carry();
                out(d).clear();
                interpreter.seen.clear();
            };
            start();
            feed(d, c.stream);
            const std::string expected = out(d);
            const std::vector<std::string> expected_seen = interpreter.seen;
            const std::string expected_carry = framer.carry(d);

            const std::string stream = bytes(c.stream);
            const auto relay = [&](std::string_view chunk) {
                if (d == Direction::ClientToServer) {
                    framer.relay_to_server(chunk);
                } else {
                    framer.relay_to_client(chunk);
                }
            };
            const bool same_rest = d == Direction::ServerToClient || c.same_rest_up;
            for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
                start();
                relay(std::string_view(stream).substr(0, cut));
                relay(std::string_view(stream).substr(cut));
                ASSERT_EQ(out(d), expected) << "cut at " << cut;
                ASSERT_EQ(interpreter.seen, expected_seen) << "cut at " << cut;
                if (same_rest) {
                    ASSERT_EQ(framer.carry(d), expected_carry) << "cut at " << cut;
                }
            }
            start();
            for (char b : stream) relay(std::string_view(&b, 1));
            EXPECT_EQ(out(d), expected);
            EXPECT_EQ(interpreter.seen, expected_seen);
            if (same_rest) {
                EXPECT_EQ(framer.carry(d), expected_carry);
            }
        }
    }
}

TEST_F(Framer2ATest, a_frame_the_interpreter_does_not_read_goes_on_unseen_however_cut) {
    const std::string at = frame_2a("6174AA"), dropped = frame_2a("7777BB"), other = frame_2a("41");
    const std::string stream = bytes(other + at + frame_2a("4174CCDD") + dropped + other);
    interpreter.read_tokens = {{"6174", "7777"}};
    interpreter.drop_tokens = {"7777"};
    for (Direction d : {Direction::ClientToServer, Direction::ServerToClient}) {
        for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
            framer.set_counter(d, 0);
            out(d).clear();
            interpreter.seen.clear();
            for (std::string_view chunk :
                 {std::string_view(stream).substr(0, cut), std::string_view(stream).substr(cut)}) {
                if (d == Direction::ClientToServer) {
                    framer.relay_to_server(chunk);
                } else {
                    framer.relay_to_client(chunk);
                }
            }
            ASSERT_EQ(interpreter.seen, (std::vector<std::string>{at, dropped})) << cut;
            ASSERT_EQ(out(d), renumbered(other + at + frame_2a("4174CCDD") + other, 1)) << cut;
        }
    }
}

TEST_F(Framer2ATest, three_frames_in_one_chunk_are_numbered_on_and_written_in_one_piece) {
    framer.set_counter(Direction::ClientToServer, 41);
    feed(Direction::ClientToServer, kStream);
    const auto frames = split_2a(out(Direction::ClientToServer));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(test::seq_of(frames[0]), 42u);
    EXPECT_EQ(test::seq_of(frames[1]), 43u);
    EXPECT_EQ(test::seq_of(frames[2]), 44u);
    EXPECT_EQ(link.writes(Side::Server).size(), 1u);
}

TEST_F(Framer2ATest, a_dropped_frame_consumes_no_number) {
    interpreter.drop_tokens = {std::string(4, '7')};
    feed(Direction::ServerToClient, kStream);
    const auto frames = split_2a(out(Direction::ServerToClient));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(test::seq_of(frames[0]), 1u);
    EXPECT_EQ(test::seq_of(frames[1]), 2u);
    EXPECT_EQ(interpreter.seen.size(), 3u);
}

TEST_F(Framer2ATest, the_counter_wraps_from_ffff_to_zero) {
    framer.set_counter(Direction::ClientToServer, 0xFFFE);
    feed(Direction::ClientToServer, frame_2a("50") + frame_2a("51"));
    const auto frames = split_2a(out(Direction::ClientToServer));
    EXPECT_EQ(test::seq_of(frames[0]), 0xFFFFu);
    EXPECT_EQ(test::seq_of(frames[1]), 0x0000u);
}

TEST_F(Framer2ATest, a_short_client_chunk_waits_for_the_rest_of_its_header) {
    const std::string f = frame_2a("4252AA");
    feed(Direction::ClientToServer, f.substr(0, 8));
    EXPECT_EQ(framer.carry(Direction::ClientToServer), f.substr(0, 8));
    EXPECT_TRUE(out(Direction::ClientToServer).empty());
    feed(Direction::ClientToServer, f.substr(8));
    EXPECT_EQ(split_2a(out(Direction::ClientToServer)).size(), 1u);
}

TEST_F(Framer2ATest, a_lone_empty_payload_server_frame_waits_for_the_next_chunk) {
    const std::string empty = frame_2a("");
    feed(Direction::ServerToClient, empty);
    EXPECT_TRUE(out(Direction::ServerToClient).empty());
    EXPECT_EQ(framer.carry(Direction::ServerToClient), empty);
    feed(Direction::ServerToClient, frame_2a("4174"));
    EXPECT_EQ(split_2a(out(Direction::ServerToClient)).size(), 2u);
    // The client side lets the same frame through at once.
    feed(Direction::ClientToServer, empty);
    EXPECT_EQ(split_2a(out(Direction::ClientToServer)).size(), 1u);
}

TEST_F(Framer2ATest, a_server_chunk_of_another_framing_is_dropped) {
    feed(Direction::ServerToClient, "5A" + frame_2a("4174").substr(2));
    EXPECT_TRUE(out(Direction::ServerToClient).empty());
    EXPECT_TRUE(framer.carry(Direction::ServerToClient).empty());
    // ... and so is a rest that does not begin a frame.
    feed(Direction::ServerToClient, frame_2a("4174") + "00112233445566778899");
    EXPECT_EQ(split_2a(out(Direction::ServerToClient)).size(), 1u);
    EXPECT_TRUE(framer.carry(Direction::ServerToClient).empty());
}

// The client's side writes nothing but frames either: text that does not begin
// one is never numbered and passed on as if it were a frame.
TEST_F(Framer2ATest, client_text_that_does_not_begin_a_frame_is_dropped) {
    struct Case {
        const char* name;
        std::string chunk;
        std::size_t frames;
    };
    const Case cases[] = {
        {"a fresh chunk of a header's length", "00211D1D0000", 0},
        {"a fresh chunk of another framing", "5A" + frame_2a("5048AABB").substr(2), 0},
        {"a rest after a frame", frame_2a("5048") + "00112233445566778899", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link.clear_received();
        interpreter.seen.clear();
        feed(Direction::ClientToServer, c.chunk);
        EXPECT_EQ(split_2a(out(Direction::ClientToServer)).size(), c.frames);
        EXPECT_EQ(interpreter.seen.size(), c.frames);
        EXPECT_TRUE(framer.carry(Direction::ClientToServer).empty());
    }
}

TEST_F(Framer2ATest, a_client_chunk_joined_to_a_carry_must_begin_a_frame) {
    feed(Direction::ClientToServer, "1122");  // a fresh short chunk is held untested
    EXPECT_EQ(framer.carry(Direction::ClientToServer), "1122");
    feed(Direction::ClientToServer, frame_2a("5048"));  // joined text begins "11": both lost
    EXPECT_TRUE(out(Direction::ClientToServer).empty());
    EXPECT_TRUE(framer.carry(Direction::ClientToServer).empty());
}

TEST_F(Framer2ATest, a_length_that_is_not_hex_drops_the_rest_of_the_chunk) {
    feed(Direction::ClientToServer, frame_2a("5048") + "2A020001ZZZZ00");
    EXPECT_EQ(split_2a(out(Direction::ClientToServer)).size(), 1u);
    EXPECT_TRUE(framer.carry(Direction::ClientToServer).empty());
}

TEST_F(Framer2ATest, a_frame_beyond_sixteen_thousand_bytes_is_relayed_intact) {
    std::string payload;
    for (int i = 0; i < 40000; ++i) payload += hex_byte(static_cast<unsigned>(i * 7));
    const std::string f = frame_2a(payload);
    feed(Direction::ServerToClient, f.substr(0, 30001 * 2));
    feed(Direction::ServerToClient, f.substr(30001 * 2));
    const auto frames = split_2a(out(Direction::ServerToClient));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].substr(6), bytes(payload));
}

TEST_F(Framer2ATest, an_injected_frame_is_numbered_in_the_client_series_apart_from_a_held_part) {
    const std::string client = frame_2a("4252AABB");
    feed(Direction::ClientToServer, client.substr(0, 10));  // half a client frame is held
    framer.write_injected(frame_2a("4145").replace(4, 4, "XXXX"));
    feed(Direction::ClientToServer, client.substr(10));
    const auto frames = split_2a(out(Direction::ClientToServer));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].substr(6), bytes("4145"));
    EXPECT_EQ(test::seq_of(frames[0]), 1u);
    EXPECT_EQ(frames[1].substr(6), bytes("4252AABB"));
    EXPECT_EQ(test::seq_of(frames[1]), 2u);
}

TEST_F(Framer2ATest, a_frame_injected_while_a_frame_is_read_goes_out_before_it) {
    // Two client frames in one chunk; the second makes the interpreter inject one.
    interpreter.on_frame = [&](std::string_view frame, Direction) {
        if (frame.substr(12, 4) == "4252") framer.write_injected(frame_2a("4B6F"));
    };
    feed(Direction::ClientToServer, frame_2a("5048") + frame_2a("4252"));
    const auto frames = split_2a(out(Direction::ClientToServer));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].substr(6, 2), "PH");
    EXPECT_EQ(frames[1].substr(6, 2), "Ko");
    EXPECT_EQ(frames[2].substr(6, 2), "BR");
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(test::seq_of(frames[i]), i + 1);
}

TEST_F(Framer2ATest, frames_not_read_keep_their_place_and_number_around_an_injected_one) {
    interpreter.read_tokens = {{"4252"}};
    interpreter.on_frame = [&](std::string_view, Direction) {
        framer.write_injected(frame_2a("4B6F"));
    };
    feed(Direction::ClientToServer,
         frame_2a("4174") + frame_2a("4142") + frame_2a("4252") + frame_2a("4174"));
    const auto frames = split_2a(out(Direction::ClientToServer));
    ASSERT_EQ(frames.size(), 5u);
    const char* tokens[] = {"At", "AB", "Ko", "BR", "At"};
    for (unsigned i = 0; i < 5; ++i) {
        EXPECT_EQ(frames[i].substr(6, 2), tokens[i]) << i;
        EXPECT_EQ(test::seq_of(frames[i]), i + 1) << i;
    }
}

TEST_F(Framer2ATest, renumber_frame_overwrites_the_sequence_field_only) {
    std::string f = "2A02XXXX00024145";
    framer.set_counter(Direction::ClientToServer, 0x00FF);
    framer.renumber_frame(f, Direction::ClientToServer);
    EXPECT_EQ(f, "2A02010000024145");
}

TEST_F(Framer2ATest, a_chunk_of_many_frames_costs_linear_time) {
    // 20,000 frames in one chunk: quadratic copying would take minutes here.
    std::string chunk;
    for (int i = 0; i < 20000; ++i) chunk += frame_2a("4174000102030405");
    feed(Direction::ServerToClient, chunk);
    EXPECT_EQ(split_2a(out(Direction::ServerToClient)).size(), 20000u);
}

TEST_F(Framer2ATest, a_largest_frame_trickled_a_byte_at_a_time_costs_linear_time) {
    // 65,535 payload bytes in 65,541 chunks: going over the held part again with
    // every chunk would copy billions of digits.
    const std::string big = frame_2a("4174" + std::string(2 * 65533, 'C'));
    for (Direction d : {Direction::ClientToServer, Direction::ServerToClient}) {
        framer.set_counter(d, 0);
        for (std::size_t at = 0; at < big.size(); at += 2) {
            feed(d, std::string_view(big).substr(at, 2));
        }
        feed(d, kStream);
        EXPECT_EQ(out(d), renumbered(big + kStream, 1));
        EXPECT_TRUE(framer.carry(d).empty());
    }
}

class Framer5ATest : public ::testing::Test {
protected:
    void SetUp() override { link.client_connected = link.server_connected = true; }
    test::FakeLink link;
    Framer5A framer{link};
};

TEST_F(Framer5ATest, two_whole_frames_and_half_a_third) {
    const std::string a = frame_5a("0011223344"), b = frame_5a("AA"), c = frame_5a("BBCCDD");
    framer.relay_to_server_5a(a + b + c.substr(0, 6));
    EXPECT_EQ(link.received(Side::Server), bytes(a + b));
    EXPECT_EQ(framer.carry(Direction::ClientToServer), c.substr(0, 6));
    framer.relay_to_server_5a(c.substr(6));
    EXPECT_EQ(link.received(Side::Server), bytes(a + b + c));
}

TEST_F(Framer5ATest, frames_arrive_byte_for_byte_however_the_stream_is_cut) {
    std::string stream;
    for (int i = 0; i < 5; ++i)
        stream += frame_5a(hex_from_bytes(std::string(i * 3 + 1, static_cast<char>(0x5A + i))));
    for (std::size_t cut = 0; cut <= stream.size(); cut += 2) {
        link.clear_received();
        framer.relay_to_client_5a(stream.substr(0, cut));
        framer.relay_to_client_5a(stream.substr(cut));
        ASSERT_EQ(link.received(Side::Client), bytes(stream)) << cut;
    }
    link.clear_received();
    for (std::size_t i = 0; i < stream.size(); i += 2)
        framer.relay_to_client_5a(stream.substr(i, 2));
    EXPECT_EQ(link.received(Side::Client), bytes(stream));
}

TEST_F(Framer5ATest, chunks_of_bytes_cut_at_every_point_arrive_byte_for_byte) {
    std::string stream_hex;
    for (int i = 0; i < 5; ++i)
        stream_hex += frame_5a(hex_from_bytes(std::string(i * 7 + 1, static_cast<char>(0x30 + i))));
    const std::string stream = bytes(stream_hex);
    const std::string tail = bytes(frame_5a("AABBCC").substr(0, 8));  // unfinished: held
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        link.clear_received();
        framer.reset_carry();
        framer.relay_to_server(std::string_view(stream).substr(0, cut));
        framer.relay_to_server(stream.substr(cut) + tail);
        ASSERT_EQ(link.received(Side::Server), stream) << cut;
        ASSERT_EQ(framer.carry(Direction::ClientToServer), hex_from_bytes(tail)) << cut;
    }
    link.clear_received();
    framer.reset_carry();
    for (char b : stream) framer.relay_to_client(std::string_view(&b, 1));
    EXPECT_EQ(link.received(Side::Client), stream);
    EXPECT_TRUE(framer.carry(Direction::ServerToClient).empty());
}

TEST_F(Framer5ATest, a_largest_frame_trickled_a_byte_at_a_time_costs_linear_time) {
    const std::string big = frame_5a(std::string(2 * 65536, 'D'));
    for (std::size_t at = 0; at < big.size(); at += 2) framer.relay_to_server_5a(big.substr(at, 2));
    EXPECT_EQ(link.received(Side::Server), bytes(big));
    EXPECT_TRUE(framer.carry(Direction::ClientToServer).empty());
}

TEST_F(Framer5ATest, a_length_that_is_not_hex_drops_the_rest) {
    framer.relay_to_server_5a(frame_5a("00") + "5A0102ZZZZ00");
    EXPECT_EQ(link.received(Side::Server), bytes(frame_5a("00")));
    EXPECT_TRUE(framer.carry(Direction::ClientToServer).empty());
}

}  // namespace
}  // namespace tovi
