#include <gtest/gtest.h>

#include "protocol/protocol_fixture.h"
#include "support/room_frames.h"

namespace tovi {
namespace {

namespace room = test::room;
using room::kStream;
using test::NameEvent;
using test::PayloadCall;

const std::string kS(kStream);

class RoomFollowingTest : public test::ProtocolTest {
protected:
    static std::string payload(const std::string& rest) { return "61747FE1" + kS + rest; }
};

TEST_F(RoomFollowingTest, room_entry_follows_the_new_stream_and_tells_the_roster) {
    EXPECT_TRUE(from_server(room::room_entry("0A0B")));
    EXPECT_EQ(interpreter_state.room_stream, "0A0B");
    EXPECT_EQ(events.rooms_entered, 1);
    // The entry itself is the first payload of the room's stream.
    EXPECT_EQ(events.payloads,
              (std::vector<PayloadCall>{{room::payload_of(room::room_entry("0A0B")), "0A0B"}}));
}

TEST_F(RoomFollowingTest, the_room_form_goes_to_the_roster_and_is_forwarded) {
    ASSERT_TRUE(from_server(room::room_entry()));
    events.payloads.clear();
    events.takes_room_payloads = true;
    EXPECT_TRUE(from_server(room::chat_form()));
    EXPECT_EQ(events.payloads,
              (std::vector<PayloadCall>{{room::payload_of(room::chat_form()), kS}}));
}

TEST_F(RoomFollowingTest, a_form_on_another_stream_or_after_a_room_event_changes_nothing) {
    ASSERT_TRUE(from_server(room::room_entry()));
    events.payloads.clear();
    EXPECT_TRUE(from_server(room::chat_form("0A0B")));
    EXPECT_TRUE(events.payloads.empty());

    // The first room event ends the following of the entry's stream.
    EXPECT_TRUE(from_server(room::join("Bob", room::JoinForm::counted)));
    EXPECT_FALSE(interpreter_state.room_stream);
    events.payloads.clear();
    EXPECT_TRUE(from_server(room::chat_form()));
    EXPECT_TRUE(events.payloads.empty());
}

TEST_F(RoomFollowingTest, while_the_roster_takes_the_room_frames_none_is_read_as_a_room_event) {
    ASSERT_TRUE(from_server(room::room_entry()));
    events.payloads.clear();
    events.takes_room_payloads = true;
    // Even one that looks like a room event: the roster comes first.
    const std::string join = room::room_event("4B36", "000000000B2003" + room::hex("Bob"), kStream);
    EXPECT_TRUE(from_server(join));
    EXPECT_TRUE(from_server(room::room_frame(kStream, "8C0141")));
    EXPECT_EQ(events.payloads,
              (std::vector<PayloadCall>{{room::payload_of(join), kS}, {payload("8C0141"), kS}}));
    EXPECT_TRUE(events.names.empty());
    EXPECT_EQ(interpreter_state.room_stream, kS);
}

TEST_F(RoomFollowingTest, a_room_stream_frame_past_the_sections_still_counts_as_a_room_event) {
    ASSERT_TRUE(from_server(room::room_entry()));
    events.payloads.clear();
    const std::string join = room::room_event("4B36", "000000000B2003" + room::hex("Bob"), kStream);
    EXPECT_TRUE(from_server(join));
    EXPECT_EQ(events.payloads, (std::vector<PayloadCall>{{room::payload_of(join), kS}}));
    EXPECT_EQ(events.names, (std::vector<NameEvent>{{room::hex("Bob"), true}}));
    EXPECT_FALSE(interpreter_state.room_stream);
}

struct NameCase {
    const char* name;
    std::string frame;
    std::vector<NameEvent> events;
};

TEST_F(RoomFollowingTest, joins_and_leaves_are_read_in_each_form_and_always_forwarded) {
    using room::JoinForm;
    using room::LeaveForm;
    const std::string bob = room::hex("Bob");
    const std::vector<NameCase> cases = {
        {"counted join", room::join("Bob", JoinForm::counted), {{bob, true}}},
        {"one-digit join", room::join("Bob", JoinForm::one_digit), {{bob, true}}},
        {"long join", room::join("Bob", JoinForm::long_form), {{bob, true}}},
        {"counted leave", room::leave("Bob", LeaveForm::counted), {{bob, false}}},
        {"one-digit leave", room::leave("Bob", LeaveForm::one_digit), {{bob, false}}},
        // A one-digit count takes exactly that many digits, odd or not.
        {"one-digit join of five digits",
         room::join_leave_event("E2005"
                                "0"
                                "426F62FFFF"),
         {{"426F6", true}}},
        {"one-digit leave of four digits",
         room::join_leave_event("2B40"
                                "426F62"),
         {{"426F", false}}},
        {"counted join with more after it",
         room::join_leave_event("0B2002"
                                "4142"
                                "4344"),
         {{"4142", true}}},
        {"0B of another kind", room::join_leave_event("0B3303" + bob), {}},
        {"unknown form", room::join_leave_event("7703" + bob), {}},
        {"count that is not hex", room::join_leave_event("0B20ZZ" + bob), {}},
        {"one-digit count that is not hex", room::join_leave_event("E200G0" + bob), {}},
        {"name cut short by the frame", room::join_leave_event("0B2009" + bob), {}},
        {"long join cut short", room::join_leave_event("2B9F0000"), {}},
        {"no name field at all", room::room_event("4B36", "0000"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.names.clear();
        interpreter_state.room_stream = "0000";
        EXPECT_TRUE(from_server(c.frame));
        EXPECT_EQ(events.names, c.events);
        EXPECT_FALSE(interpreter_state.room_stream);
    }
    EXPECT_TRUE(events.all_complete_and_live);
    EXPECT_TRUE(events.chat_lines.empty());
}

}  // namespace
}  // namespace tovi
