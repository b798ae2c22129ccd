// The roster's capture of the room's description: the form, the five payloads
// after it and the cut that hands the people list on, then the sections and the
// banned list, all fed as the interpreter feeds them: one room payload at a time.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "enforcement/roster.h"
#include "room/chat_lines.h"
#include "room/moderation_state.h"
#include "room/room_view.h"
#include "support/fakes.h"
#include "support/room_frames.h"

namespace tovi {
namespace {

namespace room = test::room;
using room::kStream;

const std::string kS(kStream);
using Phase = Roster::Phase;

std::string payload(const std::string& rest) { return "61747FE1" + kS + rest; }

// A roster over its own state, whose silent joins are written down.
struct RosterBench : JoinSink {
    void user_joined(std::string_view hex_name, bool complete, bool silent) override {
        joins << "[" << hex_name << (complete ? "" : " part") << (silent ? " silent" : "") << "]";
    }

    // Everything the roster read or changed, as one text: two benches that read
    // the same give the same text; the phase left out when asked.
    std::string outcome(bool with_phase = true) {
        std::ostringstream out;
        out << "joins " << joins.str() << "\nusers";
        for (const auto& u : state.users()) out << " [" << u << "]";
        out << "\nbanned";
        for (const auto& b : state.banned()) out << " [" << b.name << "/" << describe(b.tag) << "]";
        if (with_phase) out << "\nphase " << static_cast<int>(roster.phase());
        out << "\nheld '" << roster.held_section_text() << "'\nsaid";
        for (const auto& line : chat.lines()) out << " [" << line << "]";
        out << "\nroom '" << room.text() << "' boxes " << dialogs.boxes().size();
        return out.str();
    }

    std::ostringstream joins;
    ModerationState state;
    ChatLines chat;
    RoomView room;
    test::FakeDialogs dialogs;
    Questions questions{dialogs};
    test::Pumps pumps{dialogs, [this] { questions.pump(); }};
    Roster roster{{state, chat, room, questions, *this}};
};

class RosterCapture : public ::testing::Test {
protected:
    // Enters the room and shows its form, so the next payloads are captured.
    void enter_room(RosterBench& b) {
        b.roster.room_entered();
        EXPECT_TRUE(b.roster.room_payload(room::payload_of(room::chat_form()), kS));
    }
    RosterBench bench;
};

TEST_F(RosterCapture, room_entry_resets_the_capture_and_the_section_reading) {
    const std::vector<std::pair<const char*, void (*)(RosterBench&)>> under_way = {
        {"capturing",
         [](RosterBench& b) {
             EXPECT_TRUE(b.roster.room_payload(room::payload_of(room::chat_form()), kS));
             for (int i = 0; i < 3; ++i) EXPECT_TRUE(b.roster.room_payload(payload("5A5A"), kS));
             EXPECT_EQ(b.roster.captured_payloads(), 3);
         }},
        {"awaiting the banned list, a piece held",
         [](RosterBench& b) { b.roster.parse_room_sections("211D212A1111", kS); }},
        {"reading the banned list, a piece held",
         [](RosterBench& b) {
             b.roster.parse_room_sections("211D212A8C0141", kS);
             b.roster.parse_room_sections("211D", kS);
         }},
    };
    for (const auto& [name, start] : under_way) {
        SCOPED_TRACE(name);
        RosterBench b;
        start(b);
        ASSERT_NE(b.roster.phase(), Phase::idle);
        b.roster.room_entered();
        EXPECT_EQ(b.roster.phase(), Phase::idle);
        EXPECT_EQ(b.roster.captured_text(), "");
        EXPECT_EQ(b.roster.captured_payloads(), 0);
        EXPECT_EQ(b.roster.held_section_text(), "");
        // The reading was reset first: the entry's own payload reads nothing.
        const std::string before = b.outcome();
        EXPECT_FALSE(b.roster.room_payload(room::payload_of(room::room_entry()), kS));
        EXPECT_EQ(b.outcome(), before);
    }
}

// A running time ban stays: the room's list names it as a plain ban, which would
// never be lifted.
TEST_F(RosterCapture, the_room_form_empties_the_roster_and_the_banned_list_but_its_time_bans) {
    bench.state.set_users({"Ann", "Bob"});
    bench.state.set_ejected({{"Eve", EjectKind::ban},
                             {"Mal", BanTag::time_ban(10)},
                             {"Kim", EjectKind::auto_ban},
                             {"Zed", BanTag::time_ban(1)}});
    bench.roster.read_people_list("", kS);

    EXPECT_TRUE(bench.roster.room_payload(room::payload_of(room::chat_form()), kS));
    EXPECT_TRUE(bench.state.users().empty());
    EXPECT_EQ(bench.state.banned(), (std::vector<BannedName>{{"Mal", BanTag::time_ban(10)},
                                                             {"Zed", BanTag::time_ban(1)}}));
    EXPECT_EQ(bench.state.users().size(), 0u);
    EXPECT_EQ(bench.roster.phase(), Phase::capturing);
}

struct CaptureCase {
    const char* name;
    std::vector<std::string> rests;  // the five captured payloads, from byte 4 on
    std::string cut;                 // what the people list reads
};

TEST_F(RosterCapture, the_fifth_payload_after_the_form_hands_the_cut_listing_on) {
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
        {"the cuts read on across payloads",
         {online_host, "2056001122", "3344", "21002B6" + room::hex("Ann"), "211D"},
         "2B6" + room::hex("Ann") + payload("211D")},
        {"the marks may fall across byte boundaries",
         {"0" + online_host + "0", "0205600011", "2233", "0021", "0B0C00"},
         "0B0C00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RosterBench fed;
        enter_room(fed);
        const std::string untouched = fed.outcome();
        for (std::size_t i = 0; i + 1 < c.rests.size(); ++i) {
            EXPECT_TRUE(fed.roster.room_payload(payload(c.rests[i]), kS));
            EXPECT_EQ(fed.outcome(), untouched) << "payload " << i + 1;
            EXPECT_EQ(fed.roster.phase(), Phase::capturing);
        }
        EXPECT_TRUE(fed.roster.room_payload(payload(c.rests.back()), kS));
        EXPECT_NE(fed.roster.phase(), Phase::capturing);
        EXPECT_EQ(fed.roster.captured_payloads(), 0);

        // The same as the people list given the cut.
        RosterBench cut;
        enter_room(cut);
        cut.roster.read_people_list(c.cut, kS);
        EXPECT_EQ(fed.outcome(), cut.outcome());
    }
}

TEST_F(RosterCapture, a_listing_without_its_marks_is_abandoned) {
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
        RosterBench b;
        enter_room(b);
        const std::string untouched = b.outcome(false);
        for (const auto& rest : rests) EXPECT_TRUE(b.roster.room_payload(payload(rest), kS));
        EXPECT_EQ(b.outcome(false), untouched);
        EXPECT_EQ(b.roster.phase(), Phase::idle);
        EXPECT_EQ(b.roster.captured_text(), "");
        // Later payloads of the room are no longer captured.
        EXPECT_FALSE(b.roster.room_payload(payload("0000"), kS));
        EXPECT_EQ(b.roster.captured_text(), "");
    }
}

TEST_F(RosterCapture, the_capture_holds_no_more_than_its_five_payloads) {
    enter_room(bench);
    const std::string big(2 * 60000, 'E');
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(bench.roster.room_payload(payload(big), kS));
        EXPECT_LE(bench.roster.captured_text().size(), 5 * (big.size() + 12));
    }
    EXPECT_TRUE(bench.roster.room_payload(payload(big), kS));
    EXPECT_EQ(bench.roster.captured_text(), "");  // no host name in it: abandoned and let go
}

TEST_F(RosterCapture, while_the_listing_is_read_every_room_payload_goes_to_the_people_list) {
    bench.roster.read_people_list("", kS);
    // Even one that looks like a room event: the listing comes first.
    const std::string join =
        room::payload_of(room::room_event("4B36", "000000000B2003" + room::hex("Bob"), kStream));
    RosterBench direct;
    direct.roster.read_people_list("", kS);
    for (const std::string& p : {join, payload("8C0141")}) {
        EXPECT_TRUE(bench.roster.room_payload(p, kS));
        direct.roster.parse_people_list(p, kS);
    }
    EXPECT_EQ(bench.outcome(), direct.outcome());
}

struct SectionCase {
    const char* name;
    const char* start;                 // what the sections reader was given before
    Phase phase;                       // where that left the roster
    std::vector<std::string> entries;  // what reads the payload, in order
};

TEST_F(RosterCapture, after_the_listing_payloads_go_to_the_sections_and_the_banned_list) {
    const std::vector<SectionCase> cases = {
        {"neither", "211D2241", Phase::idle, {}},
        // The sections reader hands the payload's parts to the banned list itself.
        {"banned list awaited", "211D212A1111", Phase::awaiting_banned_list, {"sections"}},
        {"banned list under way", "211D212A8C0142", Phase::reading_banned_list, {"ejected"}},
    };
    for (const std::string& rest : {std::string("211D212A8C0141"), std::string("211D2CA18C0141")}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + rest);
            RosterBench fed, direct;
            for (RosterBench* b : {&fed, &direct}) {
                b->roster.parse_room_sections(c.start, kS);
                ASSERT_EQ(b->roster.phase(), c.phase);
            }
            EXPECT_FALSE(fed.roster.room_payload(payload(rest), kS));
            for (const auto& e : c.entries) {
                if (e == "sections") direct.roster.parse_room_sections(payload(rest), kS);
                if (e == "ejected") direct.roster.parse_ejected_list(payload(rest), kS);
            }
            EXPECT_EQ(fed.outcome(), direct.outcome());
        }
    }
}

}  // namespace
}  // namespace tovi
