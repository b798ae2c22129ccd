#include <gtest/gtest.h>

#include "protocol/protocol_fixture.h"
#include "support/room_frames.h"

namespace tovi {
namespace {

namespace room = test::room;
using room::kStream;
using test::NameEvent;
using test::ParserCall;

const std::string kS(kStream);

class RoomFollowingTest : public test::ProtocolTest {
protected:
    // Enters the room and shows its form, so the next frames are captured.
    void enter_room() {
        ASSERT_TRUE(from_server(room::room_entry()));
        ASSERT_TRUE(from_server(room::chat_form()));
        events.calls.clear();
    }
    // Sends room-stream frames with the given payload tails; all must be forwarded.
    void stream_frames(const std::vector<std::string>& rests) {
        for (const auto& rest : rests) EXPECT_TRUE(from_server(room::room_frame(kStream, rest)));
    }
    static std::string payload(const std::string& rest) { return "61747FE1" + kS + rest; }
};

TEST_F(RoomFollowingTest, room_entry_follows_the_new_stream_and_resets_the_capture) {
    state.roster_capture = true;
    state.roster_text = "5A5A";
    state.roster_frame_count = 3;
    events.section_flag = events.banned_list_flag = true;

    EXPECT_TRUE(from_server(room::room_entry("0A0B")));
    EXPECT_EQ(state.room_stream, "0A0B");
    EXPECT_FALSE(state.roster_capture);
    EXPECT_EQ(state.roster_text, "");
    EXPECT_EQ(state.roster_frame_count, 0);
    EXPECT_EQ(events.room_entered, 1);
    EXPECT_TRUE(events.calls.empty());  // the parser's flags were cleared first
}

TEST_F(RoomFollowingTest, the_room_form_empties_the_roster_and_the_banned_list) {
    ASSERT_TRUE(from_server(room::room_entry()));
    moderation.lst_users = {"Ann", "Bob"};
    moderation.lst_ejected = {{"Eve", "b"}, {"Mal", "10"}};
    state.roster_listing = true;

    EXPECT_TRUE(from_server(room::chat_form()));
    EXPECT_TRUE(moderation.lst_users.empty());
    EXPECT_TRUE(moderation.lst_ejected.empty());
    EXPECT_EQ(moderation.lbl_peoplehere(), "0");
    EXPECT_EQ(moderation.lbl_peopleejected(), "0");
    EXPECT_TRUE(state.roster_capture);
    EXPECT_FALSE(state.roster_listing);
    EXPECT_EQ(events.room_form, 1);
}

TEST_F(RoomFollowingTest, a_form_on_another_stream_or_after_a_room_event_changes_nothing) {
    ASSERT_TRUE(from_server(room::room_entry()));
    moderation.lst_users = {"Ann"};
    EXPECT_TRUE(from_server(room::chat_form("0A0B")));
    EXPECT_EQ(moderation.lst_users.size(), 1u);

    // The first room event ends the following of the entry's stream.
    EXPECT_TRUE(from_server(room::join("Bob", room::JoinForm::counted)));
    EXPECT_FALSE(state.room_stream);
    EXPECT_TRUE(from_server(room::chat_form()));
    EXPECT_EQ(moderation.lst_users.size(), 1u);
    EXPECT_FALSE(state.roster_capture);
}

struct CaptureCase {
    const char* name;
    std::vector<std::string> rests;  // the five captured frames, payload from byte 4 on
    std::string cut;                 // what parse_people_list gets
};

TEST_F(RoomFollowingTest, the_fifth_frame_after_the_form_hands_the_cut_listing_on) {
    const std::string online_host = room::hex("OnlineHost");
    const std::vector<CaptureCase> cases = {
        // After the header, the "21" within the first six digits is skipped with
        // them; the next one leads to the list.
        {"0B after the header: six digits go",
         {"AAAA", "00" + online_host + "0101",
          "205600EE"
          "0B0021"
          "2B6021"
          "8C03" +
              room::hex("Bob"),
          "8C03" + room::hex("Ann"), "211D2241"},
         "8C03" + room::hex("Bob") + payload("8C03" + room::hex("Ann")) + payload("211D2241")},
        // Without "0B" only four go, so the first "21" is the one right after them.
        {"no 0B after the header: four digits go",
         {online_host,
          "20560011"
          "0C00"
          "212B6021"
          "8C0141",
          "211D", "00", "00"},
         "2B6021"
         "8C0141" +
             payload("211D") + payload("00") + payload("00")},
        {"the cuts read on across frames",
         {online_host, "2056001122", "3344", "21002B6" + room::hex("Ann"), "211D"},
         "2B6" + room::hex("Ann") + payload("211D")},
        {"the marks may fall across byte boundaries",
         {"0" + online_host + "0", "0205600011", "2233", "0021", "0B0C00"},
         "0B0C00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        enter_room();
        for (std::size_t i = 0; i + 1 < c.rests.size(); ++i) {
            EXPECT_TRUE(from_server(room::room_frame(kStream, c.rests[i])));
            EXPECT_TRUE(events.calls.empty()) << "frame " << i + 1;
            EXPECT_TRUE(state.roster_capture);
        }
        EXPECT_TRUE(from_server(room::room_frame(kStream, c.rests.back())));
        EXPECT_EQ(events.calls, (std::vector<ParserCall>{{"people", c.cut, kS}}));
        EXPECT_FALSE(state.roster_capture);
        EXPECT_TRUE(state.roster_listing);
        EXPECT_EQ(state.roster_frame_count, 0);
    }
}

TEST_F(RoomFollowingTest, a_listing_without_its_marks_is_abandoned) {
    const std::string online_host = room::hex("OnlineHost");
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
        {"no host name", {"0000", "205600000021", "8C0141", "00", "00"}},
        {"no header after the host name", {"205600", online_host, "0000", "00", "00"}},
        {"no 21 after the header", {online_host, "2056000B0000", "8C0141", "00", "00"}},
        {"no item after the 21", {online_host, "2056000B0000", "21", "00", "00"}},
        {"the header at the very end", {"00", "00", "00", online_host, "205600"}},
    };
    for (const auto& [name, rests] : cases) {
        SCOPED_TRACE(name);
        enter_room();
        stream_frames(rests);
        EXPECT_TRUE(events.calls.empty());
        EXPECT_FALSE(state.roster_capture);
        EXPECT_FALSE(state.roster_listing);
        EXPECT_EQ(state.roster_text, "");
        // Later frames of the room are no longer captured.
        EXPECT_TRUE(from_server(room::room_frame(kStream, "0000")));
        EXPECT_EQ(state.roster_text, "");
    }
}

TEST_F(RoomFollowingTest, the_capture_holds_no_more_than_its_five_payloads) {
    enter_room();
    const std::string big(2 * 60000, 'E');
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(from_server(room::room_frame(kStream, big)));
        EXPECT_LE(state.roster_text.size(), 5 * (big.size() + 12));
    }
    EXPECT_TRUE(from_server(room::room_frame(kStream, big)));
    EXPECT_EQ(state.roster_text, "");  // no host name in it: abandoned and let go
}

TEST_F(RoomFollowingTest, while_the_listing_is_read_every_room_frame_goes_to_the_people_list) {
    ASSERT_TRUE(from_server(room::room_entry()));
    state.roster_listing = true;
    // Even one that looks like a room event: the listing comes first.
    const std::string join = room::room_event("4B36", "000000000B2003" + room::hex("Bob"), kStream);
    EXPECT_TRUE(from_server(join));
    EXPECT_TRUE(from_server(room::room_frame(kStream, "8C0141")));
    EXPECT_EQ(events.calls, (std::vector<ParserCall>{{"people", room::payload_of(join), kS},
                                                     {"people", payload("8C0141"), kS}}));
    EXPECT_TRUE(events.names.empty());
    EXPECT_EQ(state.room_stream, kS);
}

struct SectionCase {
    const char* name;
    bool section_flag, banned_list_flag;
    bool sections_start_the_banned_list;
    std::vector<std::string> entries;
};

TEST_F(RoomFollowingTest, after_the_listing_frames_go_to_the_sections_and_the_banned_list) {
    const std::vector<SectionCase> cases = {
        {"neither flag", false, false, false, {}},
        {"sections awaited", true, false, false, {"sections"}},
        // The sections reader hands the frame's parts to the banned list itself.
        {"sections start the banned list", true, false, true, {"sections"}},
        {"banned list under way", false, true, false, {"ejected"}},
        {"both", true, true, false, {"sections", "ejected"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(from_server(room::room_entry()));
        events.calls.clear();
        events.section_flag = c.section_flag;
        events.banned_list_flag = c.banned_list_flag;
        events.on_sections = [&](std::string_view) {
            if (c.sections_start_the_banned_list) events.banned_list_flag = true;
        };
        EXPECT_TRUE(from_server(room::room_frame(kStream, "211D212A8C0141")));
        std::vector<ParserCall> expected;
        for (const auto& e : c.entries) expected.push_back({e, payload("211D212A8C0141"), kS});
        EXPECT_EQ(events.calls, expected);
    }
}

TEST_F(RoomFollowingTest, a_room_stream_frame_past_the_sections_still_counts_as_a_room_event) {
    ASSERT_TRUE(from_server(room::room_entry()));
    events.section_flag = true;
    const std::string join = room::room_event("4B36", "000000000B2003" + room::hex("Bob"), kStream);
    EXPECT_TRUE(from_server(join));
    EXPECT_EQ(events.calls, (std::vector<ParserCall>{{"sections", room::payload_of(join), kS}}));
    EXPECT_EQ(events.names, (std::vector<NameEvent>{{room::hex("Bob"), true}}));
    EXPECT_FALSE(state.room_stream);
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
        state.room_stream = "0000";
        EXPECT_TRUE(from_server(c.frame));
        EXPECT_EQ(events.names, c.events);
        EXPECT_FALSE(state.room_stream);
    }
    EXPECT_TRUE(events.all_complete_and_live);
    EXPECT_TRUE(events.chat_lines.empty());
}

}  // namespace
}  // namespace tovi
