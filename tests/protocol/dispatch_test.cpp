#include <gtest/gtest.h>

#include "protocol/protocol_fixture.h"
#include "support/frames.h"
#include "support/room_frames.h"
#include "support/packet_filter.h"

namespace tovi {
namespace {

namespace room = test::room;
using test::frame_2a;

// A frame with its sequence field set as the relay writes it.
std::string numbered(std::string frame_hex, unsigned seq) {
    frame_hex.replace(4, 4, hex_word(seq));
    return frame_hex;
}

class DispatchTest : public test::ProtocolTest {
protected:
    unsigned next_seq(Direction d) const { return relay.framer_2a().counter(d) + 1u; }
};

struct DispatchCase {
    const char* name;
    Direction direction;
    std::string frame;
    bool packet_filter;
    bool forwarded;
};

// Every case goes through the relay, so "forwarded" means the very frame reached
// the other side, renumbered and otherwise byte for byte.
TEST_F(DispatchTest, each_token_and_subtype_is_forwarded_or_dropped_as_the_table_says) {
    const auto c2s = Direction::ClientToServer;
    const auto s2c = Direction::ServerToClient;
    const std::vector<DispatchCase> cases = {
        {"PH, filter off", c2s, room::client_ph(), false, true},
        {"PH, filter on", c2s, room::client_ph(), true, false},
        {"BR, no auto join", c2s, room::client_br(), true, true},
        {"other client token", c2s, room::token_frame("AE", "0000"), true, true},
        {"client frame of one payload byte", c2s, frame_2a("50"), true, true},
        {"At carrying a notice text", s2c,
         room::token_frame("At", "7FE0" + room::hex("The room you requested is full")), true, true},
        {"at 0123, filter on", s2c, room::at_frame("0123", "0000"), true, true},
        {"at 0110, filter off", s2c, room::at_frame("0110", "0000"), false, true},
        {"at 0110, filter on", s2c, room::at_frame("0110", "0000"), true, false},
        {"at 7FE0 without a notice", s2c, room::at_frame("7FE0", room::hex("Welcome")), true, true},
        {"at 7FE0, room full", s2c, room::room_full(), false, false},
        {"at of another subtype", s2c,
         room::at_frame("7FE2", room::hex("is no longer in this room.")), true, true},
        {"at 7FE1 of no interest", s2c, room::room_frame("0A0B", "00000000"), true, true},
        {"server frame of three payload bytes", s2c, frame_2a("617401"), true, true},
        {"server frame of one payload byte", s2c, frame_2a("61"), true, true},
        {"server frame of another token", s2c, room::token_frame("Zz", "7FE0"), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::filter_packets(options, c.packet_filter);
        options.set(RoomOption::sign_join, false);
        const unsigned seq = next_seq(c.direction);
        if (c.direction == c2s) {
            relay.framer_2a().relay_to_server_2a(c.frame);
        } else {
            relay.framer_2a().relay_to_client_2a(c.frame);
        }
        const auto to_server = take_to_server();
        const auto to_client = take_to_client();
        const auto& out = c.direction == c2s ? to_server : to_client;
        const auto& back = c.direction == c2s ? to_client : to_server;
        EXPECT_TRUE(back.empty());
        if (c.forwarded) {
            EXPECT_EQ(out, std::vector<std::string>{numbered(c.frame, seq)});
        } else {
            EXPECT_TRUE(out.empty());
        }
    }
}

// The relay hands over as hex only the frames the interpreter reads; every other
// must be one that it forwards without doing anything, whatever the switches.
TEST_F(DispatchTest, only_the_tokens_each_direction_looks_at_are_read) {
    struct Case {
        const char* name;
        Direction direction;
        std::string frame;
        bool read;
    };
    const auto c2s = Direction::ClientToServer;
    const auto s2c = Direction::ServerToClient;
    const std::vector<Case> cases = {
        {"PH", c2s, room::client_ph(), true},
        {"BR", c2s, room::client_br(), true},
        {"at from the client", c2s, room::at_frame("0110", "0000"), false},
        {"other client token", c2s, room::token_frame("AE", "0000"), false},
        {"client frame of one payload byte", c2s, frame_2a("50"), false},
        {"client frame without a payload", c2s, frame_2a(""), false},
        {"at", s2c, room::at_frame("7FE0", room::hex("Welcome")), true},
        {"at of three payload bytes", s2c, frame_2a("617401"), true},
        {"At", s2c, room::token_frame("At", "7FE1" + room::hex("has chosen to close ")), false},
        {"PH from the service", s2c, room::client_ph(), false},
        {"BR from the service", s2c, room::client_br(), false},
        {"server frame of one payload byte", s2c, frame_2a("61"), false},
    };
    test::filter_packets(options, true);
    options.set(RoomOption::sign_join, true);
    options.set(RoomOption::close_join, true);
    options.set_room("Lobby");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(interpreter.reads_frame(test::bytes(c.frame), c.direction), c.read);
        if (c.read) continue;
        EXPECT_TRUE(interpreter.interpret_frame(c.frame, c.direction));
        EXPECT_TRUE(take_to_server().empty());
        EXPECT_TRUE(take_to_client().empty());
        EXPECT_TRUE(queued().empty());
    }
}

TEST_F(DispatchTest, frames_too_short_for_a_token_are_forwarded_in_both_directions) {
    test::filter_packets(options, true);
    for (const std::string frame :
         {"", "2A", "2A0212340000", "2A021234000150", "2A0212340002504"}) {
        SCOPED_TRACE(frame);
        EXPECT_TRUE(from_client(frame));
        EXPECT_TRUE(from_server(frame));
    }
}

TEST_F(DispatchTest, each_sign_on_frame_is_preceded_by_one_join_request_on_the_wire) {
    options.set(RoomOption::sign_join, true);
    options.set_room("Lobby");
    const unsigned seq = next_seq(Direction::ClientToServer);
    const std::string ph = room::client_ph();
    const std::string br1 = room::client_br("0001");
    const std::string br2 = room::client_br("0002");
    relay.framer_2a().relay_to_server_2a(ph + br1 + br2);

    const std::string join = *join_room_frame("Lobby");
    EXPECT_EQ(take_to_server(), (std::vector<std::string>{
                                    numbered(ph, seq),
                                    numbered(join, seq + 1),
                                    numbered(br1, seq + 2),
                                    numbered(join, seq + 3),
                                    numbered(br2, seq + 4),
                                }));
    EXPECT_TRUE(take_to_client().empty());
}

TEST_F(DispatchTest, a_sign_on_without_auto_join_sends_nothing_of_its_own) {
    options.set(RoomOption::sign_join, false);
    const unsigned seq = next_seq(Direction::ClientToServer);
    relay.framer_2a().relay_to_server_2a(room::client_br());
    EXPECT_EQ(take_to_server(), std::vector<std::string>{numbered(room::client_br(), seq)});
}

TEST_F(DispatchTest, forwarded_frames_keep_the_numbering_unbroken_around_dropped_ones) {
    test::filter_packets(options, true);
    const unsigned seq = next_seq(Direction::ServerToClient);
    const std::string a = room::at_frame("0123", "00");
    const std::string dropped = room::at_frame("0110", "00");
    const std::string b = room::at_frame("0123", "01");
    relay.framer_2a().relay_to_client_2a(a + dropped + b);
    EXPECT_EQ(take_to_client(), (std::vector<std::string>{numbered(a, seq), numbered(b, seq + 1)}));
}

}  // namespace
}  // namespace tovi
