#include "protocol/requests.h"

#include <gtest/gtest.h>

#include "support/core_fixture.h"
#include "support/frames.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

TEST(RequestFrames, eject_of_a_nine_character_name) {
    EXPECT_EQ(eject_frame("Joe Smith"),
              "2A02XXXX0021"
              "41450000000100030B0400000006010A01010301"
              "09" +
                  hex_from_bytes("Joe Smith") + "000200");
}

TEST(RequestFrames, unban_differs_from_the_eject_in_bytes_2_3_and_13_only) {
    const std::string eject = *eject_frame("Joe Smith");
    const std::string unban = *unban_frame("Joe Smith");
    ASSERT_EQ(eject.size(), unban.size());
    std::vector<std::size_t> differing_payload_bytes;
    for (std::size_t i = 12; i < eject.size(); i += 2) {
        if (eject.substr(i, 2) != unban.substr(i, 2))
            differing_payload_bytes.push_back((i - 12) / 2);
    }
    EXPECT_EQ(differing_payload_bytes, (std::vector<std::size_t>{2, 3, 13}));
    EXPECT_EQ(unban.substr(16, 4), "025A");
}

TEST(RequestFrames, join_room_counts_the_link_text_in_its_length_byte) {
    EXPECT_EQ(join_room_frame(""),
              "2A0201010024"
              "4B6F0375000100030E04000000010301"
              "10"
              "616F6C3A2F2F323731393A31302D342D"
              "000200");
    const std::string f = *join_room_frame("blah");
    EXPECT_EQ(f.substr(8, 4), "0028");
    EXPECT_EQ(f.substr(12 + 32, 2), "14");
    EXPECT_EQ(bytes_from_hex(f.substr(12 + 34, 40)), "aol://2719:10-4-blah");
}

TEST(RequestFrames, fields_longer_than_their_length_byte_are_refused) {
    EXPECT_TRUE(eject_frame(std::string(255, 'a')));
    EXPECT_FALSE(eject_frame(std::string(256, 'a')));
    EXPECT_FALSE(unban_frame(std::string(300, 'a')));
    EXPECT_TRUE(join_room_frame(std::string(239, 'r')));
    EXPECT_FALSE(join_room_frame(std::string(240, 'r')));
}

class RoomRequestsTest : public test::EngineFixture {};

TEST_F(RoomRequestsTest, each_request_is_numbered_in_the_client_series) {
    probe(engine).relay().framer_2a().set_counter(Direction::ClientToServer, 9);
    probe(engine).requests().send_eject("Joe", {.kind = EjectKind::ban});
    probe(engine).requests().send_unban("Joe");
    probe(engine).requests().send_join_room("blah");
    probe(engine).requests().send_leave_chat();
    probe(engine).requests().send_close_chat();
    const auto frames = take_to_server();
    ASSERT_EQ(frames.size(), 5u);
    const char* tokens[] = {"4145", "4145", "4B6F", "7244", "4144"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(frames[i].substr(4, 4), hex_word(static_cast<unsigned>(10 + i))) << i;
        EXPECT_EQ(frames[i].substr(12, 4), tokens[i]) << i;
    }
    EXPECT_EQ(frames[3], std::string(kLeaveChatFrame).replace(4, 4, "000D"));
    EXPECT_EQ(frames[4], std::string(kCloseChatFrame).replace(4, 4, "000E"));
}

TEST_F(RoomRequestsTest, an_eject_starts_the_pause_and_records_only_the_last_kind) {
    probe(engine).requests().send_eject("Joe", {.kind = EjectKind::ban});
    EXPECT_TRUE(engine.pause().paused());
    EXPECT_TRUE(timers.is_running(TimerId::ban));
    advance(5000);
    probe(engine).requests().send_eject("Ann", {.kind = EjectKind::time_ban, .minutes = 15});
    EXPECT_EQ(engine.requests().pending_eject(),
              (PendingEject{.kind = EjectKind::time_ban, .minutes = 15}));
    EXPECT_EQ(engine.pause().elapsed_seconds(), 5);  // the running pause was not restarted
    EXPECT_EQ(take_to_server().size(), 2u);
}

TEST_F(RoomRequestsTest, a_name_that_cannot_be_encoded_sends_nothing_and_starts_no_pause) {
    probe(engine).requests().send_eject(std::string(256, 'x'), {.kind = EjectKind::auto_ban});
    EXPECT_FALSE(engine.pause().paused());
    EXPECT_FALSE(engine.requests().pending_eject());
    EXPECT_TRUE(take_to_server().empty());
}

TEST_F(RoomRequestsTest, a_request_made_while_a_client_frame_is_half_received_stands_apart) {
    const std::string client = test::frame_2a("5048AABBCC");
    from_client(client.substr(0, 14));
    probe(engine).requests().send_unban("Joe");
    from_client(client.substr(14));
    const auto frames = take_to_server();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].substr(12, 8), "4145025A");
    EXPECT_EQ(frames[1].substr(12), "5048AABBCC");
    EXPECT_EQ(test::seq_of(bytes_from_hex(frames[1])), test::seq_of(bytes_from_hex(frames[0])) + 1);
}

TEST_F(RoomRequestsTest, nothing_is_written_without_a_2a_connection) {
    engine.on_closed(Side::Server);
    const auto before = engine.relay().framer_2a().counter(Direction::ClientToServer);
    probe(engine).requests().send_join_room("blah");
    probe(engine).requests().send_eject("Joe", {.kind = EjectKind::ban});
    EXPECT_TRUE(link.received(Side::Server).empty());
    EXPECT_EQ(engine.relay().framer_2a().counter(Direction::ClientToServer), before);
}

}  // namespace
}  // namespace tovi
