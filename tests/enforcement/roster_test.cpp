#include "enforcement/roster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "enforcement/enforcement_rig.h"
#include "relay/hex_packet.h"
#include "support/allocations.h"
#include "support/roster_frames.h"
#include "version.h"

namespace tovi {
namespace {

using namespace test::roster;
using Names = std::vector<std::string>;
using Banned = std::vector<BannedName>;
using Phase = Roster::Phase;

std::string build_line() { return std::string("Tovi 2.0 Build ") + version::text + " loaded"; }

// --- find_first_item -------------------------------------------------------

struct FirstItemCase {
    const char* hex;
    std::size_t position;
    friend void PrintTo(const FirstItemCase& c, std::ostream* os) { *os << '"' << c.hex << '"'; }
};

class FindFirstItem : public ::testing::TestWithParam<FirstItemCase> {};

TEST_P(FindFirstItem, is_the_earliest_of_the_three_marks) {
    EXPECT_EQ(find_first_item(GetParam().hex), GetParam().position) << GetParam().hex;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindFirstItem,
    ::testing::Values(FirstItemCase{"", 0}, FirstItemCase{"11110B0D", 0},  // "0B" alone is no mark
                      FirstItemCase{"8", 0}, FirstItemCase{"123456782B12348C", 9},
                      FirstItemCase{"1234567812348C2B", 13}, FirstItemCase{"0B0C8C2B", 1},
                      FirstItemCase{"11110B0C2B", 5},
                      FirstItemCase{"1108C3", 4}));  // straddling two bytes counts

// --- the phases, every one against every event -----------------------------

const char* name(Phase p) {
    switch (p) {
        case Phase::idle: return "idle";
        case Phase::capturing: return "capturing";
        case Phase::listing: return "listing";
        case Phase::awaiting_banned_list: return "awaiting_banned_list";
        case Phase::reading_banned_list: return "reading_banned_list";
    }
    return "?";
}

const char* name(Roster::Event e) {
    using E = Roster::Event;
    switch (e) {
        case E::room_entered: return "room_entered";
        case E::form: return "form";
        case E::captured: return "captured";
        case E::list_found: return "list_found";
        case E::list_ended: return "list_ended";
        case E::banned_list_awaited: return "banned_list_awaited";
        case E::banned_list_found: return "banned_list_found";
        case E::banned_list_ended: return "banned_list_ended";
        case E::sections_ended: return "sections_ended";
    }
    return "?";
}

// The rules once more, by event, so that a wrong cell of the roster's table
// disagrees with them.
std::optional<Phase> expected(Phase from, Roster::Event event) {
    using E = Roster::Event;
    switch (event) {
        case E::room_entered:
            if (from == Phase::listing) return std::nullopt;  // the list is read on
            return Phase::idle;
        case E::form:
            return Phase::capturing;
        case E::captured:
            if (from == Phase::capturing) return Phase::idle;
            return std::nullopt;
        case E::list_found:
            return Phase::listing;
        case E::list_ended:
            if (from == Phase::listing) return Phase::idle;
            return std::nullopt;
        case E::banned_list_awaited:
            return Phase::awaiting_banned_list;
        case E::banned_list_found:
            return Phase::reading_banned_list;
        case E::banned_list_ended:
            if (from == Phase::reading_banned_list) return Phase::idle;
            return std::nullopt;
        case E::sections_ended:
            if (from == Phase::awaiting_banned_list) return Phase::idle;
            return std::nullopt;
    }
    return std::nullopt;
}

TEST(RosterPhases, every_phase_meets_every_event_in_the_table) {
    for (std::size_t p = 0; p < Roster::kPhaseCount; ++p) {
        for (std::size_t e = 0; e < Roster::kEventCount; ++e) {
            const auto from = static_cast<Phase>(p);
            const auto event = static_cast<Roster::Event>(e);
            SCOPED_TRACE(std::string(name(from)) + " + " + name(event));
            const Roster::Move move = Roster::move(from, event);
            ASSERT_TRUE(move.known) << "the roster's table lacks this pair";
            EXPECT_EQ(move.to, expected(from, event));
        }
    }
}

// --- the people list -------------------------------------------------------

class PeopleList : public test::EnforcementRig {};

TEST_F(PeopleList, three_names_in_one_frame_fill_the_roster_without_a_word) {
    room.set_show_chat_text(true);
    state.set_list(RoomList::autoban, {"Carl"});  // the people already there are never ejected
    start_listing();
    roster.parse_people_list(
        item_8c("Carl") + item_8c("alice") + item_8c("Bob") + end_marker("2241"), kStream);

    EXPECT_EQ(users(), (Names{"alice", "Bob", "Carl"}));
    EXPECT_EQ(state.users().size(), 3u);
    EXPECT_EQ(room.text(), "");
    EXPECT_EQ(queued(), Names{build_line()});
    EXPECT_EQ(roster.phase(), Phase::idle);
    EXPECT_EQ(roster.captured_text(), "");
    timers.run_deferred();
    EXPECT_TRUE(take_to_server().empty());
}

TEST_F(PeopleList, does_nothing_unless_the_listing_is_on) {
    roster.parse_people_list(item_8c("Carl") + end_marker("2241"), kStream);
    EXPECT_TRUE(users().empty());
    EXPECT_TRUE(queued().empty());
}

TEST_F(PeopleList, a_name_split_across_two_frames_is_listed_once_and_whole) {
    start_listing();
    roster.parse_people_list(item_8c("Al") + item_0b_0005("Joe"), kStream);
    EXPECT_EQ(users(), Names{"Al"});
    EXPECT_EQ(roster.phase(), Phase::listing);  // the list goes on in the next frame

    roster.parse_people_list(at_payload(item_00(" Smith") + item_8c("Zed") + end_marker("2241")),
                             kStream);
    EXPECT_EQ(users(), (Names{"Al", "Joe Smith", "Zed"}));
    EXPECT_EQ(state.partial_name_buffer(), "");
    EXPECT_EQ(roster.phase(), Phase::idle);
}

TEST_F(PeopleList, may_read_the_roster_text_it_empties) {
    // The capture hands over its own roster text; the end marker empties it.
    EXPECT_TRUE(roster.room_payload(hex_from_bytes("AOL_CHAT_FORM0W"), kStream));
    const std::vector<std::string> captured = {
        hex_from_bytes("OnlineHost"), "2056001122", "3344",
        "21" + item_8c("Al") + end_marker("212A"),
        item_8c("Bad") + end_marker() + at_payload(item_8c("Late"))};
    for (const std::string& body : captured) {
        EXPECT_EQ(roster.phase(), Phase::capturing);
        EXPECT_TRUE(roster.room_payload(at_payload(body), kStream));
    }
    EXPECT_EQ(roster.phase(), Phase::idle);
    EXPECT_EQ(users(), Names{"Al"});
    EXPECT_EQ(state.banned(), (Banned{{"Bad", EjectKind::ban}}));
    EXPECT_EQ(roster.captured_text(), "");
}

struct FormCase {
    const char* form;
    Names payloads;  // the cut roster text, then later payloads of the room stream
    Names users;
    friend void PrintTo(const FormCase& c, std::ostream* os) { *os << c.form; }
};

class ItemForms : public test::EnforcementRig, public ::testing::WithParamInterface<FormCase> {};

TEST_P(ItemForms, give_the_names_of_the_room) {
    start_listing();
    for (const std::string& payload : GetParam().payloads)
        roster.parse_people_list(payload, kStream);
    EXPECT_EQ(users(), GetParam().users);
    EXPECT_EQ(roster.phase(), Phase::idle);
    EXPECT_EQ(state.partial_name_buffer(), "");
    EXPECT_TRUE(dialogs.boxes().empty());
}

const std::string kEnd = end_marker("2241");

INSTANTIATE_TEST_SUITE_P(
    Cases, ItemForms,
    ::testing::Values(
        FormCase{"0B complete", {item_0b("Joe Smith") + kEnd}, {"Joe Smith"}},
        FormCase{"8C", {item_8c("Ann Lee") + kEnd}, {"Ann Lee"}},
        FormCase{"00", {item_00("Di") + kEnd}, {"Di"}},
        FormCase{"2B", {item_2b("Ann") + kEnd}, {"Ann"}},
        FormCase{"20 as 2B", {item_20_as_2b("Bo") + kEnd}, {"Bo"}},
        FormCase{"20 before 0B0C", {item_20_0b0c() + item_0b("Cy") + kEnd}, {"Cy"}},
        FormCase{"0B 0005 then 00",
                 {item_0b_0005("Joe"), at_payload(item_00(" Smith") + kEnd)},
                 {"Joe Smith"}},
        FormCase{"0B 20 5 then 00",
                 {item_0b_20_5("Mary"), at_payload(item_00(" Ann") + kEnd)},
                 {"Mary Ann"}},
        FormCase{"0B 20 to the end of the part",
                 {item_0b_20("Tom") + at_payload(item_00("my") + kEnd)},
                 {"Tommy"}},
        FormCase{"several payloads in one text",
                 {item_8c("A1") + collected({item_8c("B2"), item_2b("C3") + kEnd})},
                 {"A1", "B2", "C3"}},
        FormCase{
            "equal keys once", {item_8c("Joe Smith") + item_0b("joesmith") + kEnd}, {"Joe Smith"}},
        FormCase{"suffix dropped", {item_8c("Joe (away)") + kEnd}, {"Joe"}},
        FormCase{"a name cut short by the end of the text",
                 {item_8c("Al") + "8C09" + hex_from_bytes("Ann"), at_payload(item_8c("Bo") + kEnd)},
                 {"Al", "Ann", "Bo"}}),
    [](const auto& info) {
        std::string name = info.param.form;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

// --- what follows the people list ------------------------------------------

class RoomSections : public test::EnforcementRig {};

TEST_F(RoomSections, a_banned_list_without_an_item_in_its_frame_is_sought_in_the_next) {
    start_listing();
    roster.parse_people_list(item_8c("Al") + end_marker("212A") + "1111", kStream);
    EXPECT_EQ(roster.phase(), Phase::awaiting_banned_list);
    EXPECT_EQ(roster.held_section_text(), "211D212A1111");
    EXPECT_EQ(queued(), Names{build_line()});

    // While the section flag is set the interpreter hands on each payload of the room stream.
    roster.parse_room_sections(at_payload(item_0b("Bad Guy") + item_8c("worse") + end_marker()),
                               kStream);
    EXPECT_EQ(state.banned(), (Banned{{"Bad Guy", EjectKind::ban}, {"worse", EjectKind::ban}}));
    EXPECT_EQ(state.banned().size(), 2u);
    EXPECT_EQ(queued(), (Names{build_line(), build_line()}));
    EXPECT_EQ(roster.phase(), Phase::idle);
    EXPECT_EQ(roster.held_section_text(), "");
}

TEST_F(RoomSections, the_search_for_the_first_banned_name_keeps_no_more_than_a_frame) {
    roster.parse_room_sections(end_marker("212A") + "1111", kStream);
    const std::string nothing = at_payload(std::string(200, '1'));
    for (int i = 0; i < 50; ++i) {
        roster.parse_room_sections(nothing, kStream);
        ASSERT_LE(roster.held_section_text().size(), nothing.size());
        ASSERT_EQ(roster.phase(), Phase::awaiting_banned_list);
    }
    roster.parse_room_sections(at_payload(item_8c("Bad") + end_marker()), kStream);
    EXPECT_EQ(state.banned(), (Banned{{"Bad", EjectKind::ban}}));
    EXPECT_EQ(roster.phase(), Phase::idle);
}

TEST_F(RoomSections, a_banned_list_runs_over_parts_and_stops_at_its_end) {
    const std::string text =
        end_marker("212A") + "1111" +
        collected({item_8c("Bad1") + item_0b_0005("Split"), item_00(" Name") + end_marker(),
                   item_8c("NotBanned") + "77"});
    roster.parse_room_sections(text, kStream);
    EXPECT_EQ(state.banned(), (Banned{{"Bad1", EjectKind::ban}, {"Split Name", EjectKind::ban}}));
    EXPECT_TRUE(dialogs.boxes().empty());  // what follows the list is not read as names
    EXPECT_EQ(roster.phase(), Phase::idle);
}

TEST_F(RoomSections, a_banned_list_goes_on_in_later_frames_until_its_end) {
    roster.parse_room_sections(end_marker("212A") + item_8c("Bad1"), kStream);
    EXPECT_EQ(roster.phase(), Phase::reading_banned_list);

    roster.parse_ejected_list(at_payload(item_0b_20_5("Ev")), kStream);
    roster.parse_ejected_list(at_payload(item_00("il") + item_2b("Bad2") + end_marker()), kStream);
    EXPECT_EQ(roster.phase(), Phase::idle);
    roster.parse_ejected_list(at_payload(item_8c("Late")), kStream);
    EXPECT_EQ(
        state.banned(),
        (Banned{{"Bad1", EjectKind::ban}, {"Evil", EjectKind::ban}, {"Bad2", EjectKind::ban}}));
}

struct CodeCase {
    const char* code;
    bool search_goes_on;  // a banned list's search under way is not ended by the code
    const char* box;      // nullptr: none
    friend void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.code; }
};

class SectionCodes : public test::EnforcementRig, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(SectionCodes, decide_what_is_read_after_the_people_list) {
    roster.parse_room_sections(end_marker(GetParam().code) + "1111" + item_8c("Nobody"), kStream);
    EXPECT_EQ(roster.phase(), Phase::idle);
    EXPECT_TRUE(state.banned().empty());
    EXPECT_EQ(queued(), Names{build_line()});
    if (GetParam().box) {
        ASSERT_EQ(dialogs.boxes().size(), 1u);
        EXPECT_EQ(dialogs.boxes()[0].text, GetParam().box);
        EXPECT_EQ(dialogs.boxes()[0].title, "Error");
        EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Error);
        EXPECT_EQ(dialogs.boxes()[0].buttons, Buttons::Ok);
    } else {
        EXPECT_TRUE(dialogs.boxes().empty());
    }
}

// The search for a banned list's first item, held on a last part that carries a code:
// the next payload goes on from that part, so the code decides again.
TEST_P(SectionCodes, end_or_keep_the_search_for_the_banned_list) {
    const std::string code = GetParam().code;
    // A code with an item's mark in it is read as the list's first item instead.
    if (code.find("8C") != std::string::npos) return;
    roster.parse_room_sections(
        end_marker("212A") + "1111" + at_payload(end_marker(code) + "1111", ""), kStream);
    ASSERT_EQ(roster.phase(), Phase::awaiting_banned_list);
    roster.parse_room_sections(at_payload("2222" + at_payload(item_8c("Nobody"))), kStream);
    EXPECT_EQ(roster.phase(),
              GetParam().search_goes_on ? Phase::awaiting_banned_list : Phase::idle);
    EXPECT_TRUE(state.banned().empty());
    EXPECT_EQ(dialogs.boxes().size(), GetParam().box ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SectionCodes,
    ::testing::Values(CodeCase{"2241", true, nullptr}, CodeCase{"8C21", true, nullptr},
                      CodeCase{"2CA1", false, nullptr}, CodeCase{"9775", false, nullptr},
                      CodeCase{"90D1", false, nullptr}, CodeCase{"7777", true, "error unknown"}));

TEST_F(RoomSections, a_short_text_is_held_for_the_next_call) {
    roster.parse_room_sections("211D", kStream);
    EXPECT_EQ(roster.held_section_text(), "211D");
    roster.parse_room_sections(at_payload("212A" + item_8c("Bad")), kStream);
    EXPECT_EQ(state.banned(), (Banned{{"Bad", EjectKind::ban}}));
    EXPECT_EQ(queued(), (Names{build_line(), build_line()}));
}

TEST_F(RoomSections, room_entry_and_the_room_form_end_the_reading) {
    const std::string later = at_payload(item_8c("Late") + end_marker());
    roster.parse_room_sections(end_marker("212A") + "1111", kStream);
    ASSERT_EQ(roster.phase(), Phase::awaiting_banned_list);
    roster.room_entered();
    EXPECT_EQ(roster.phase(), Phase::idle);
    EXPECT_EQ(roster.held_section_text(), "");
    EXPECT_FALSE(roster.room_payload(later, kStream));

    roster.parse_room_sections(end_marker("212A") + item_8c("Bad"), kStream);
    ASSERT_EQ(roster.phase(), Phase::reading_banned_list);
    roster.room_entered();
    EXPECT_EQ(roster.phase(), Phase::idle);
    EXPECT_FALSE(roster.room_payload(later, kStream));
    EXPECT_EQ(state.banned(), (Banned{{"Bad", EjectKind::ban}}));

    // A banned list under way when the form comes belongs to the old description.
    roster.parse_room_sections(end_marker("212A") + item_8c("Bad"), kStream);
    ASSERT_EQ(roster.phase(), Phase::reading_banned_list);
    EXPECT_TRUE(roster.room_payload(hex_from_bytes("AOL_CHAT_FORM0W"), kStream));  // the form
    EXPECT_EQ(roster.phase(), Phase::capturing);
    EXPECT_TRUE(state.banned().empty());
}

// --- items the parser cannot read ------------------------------------------

class UnknownItems : public test::EnforcementRig {};

TEST_F(UnknownItems, are_shown_dumped_and_leave_the_parser_reading) {
    start_listing();
    roster.parse_people_list(item_8c("Al") + "7700410042", kStream);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].text, "error unkown= 7700410042");
    EXPECT_EQ(dialogs.boxes()[0].title, "Error");
    EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Error);
    EXPECT_EQ(dialogs.boxes()[0].buttons, Buttons::Ok);
    EXPECT_EQ(room.text(), "error'd= 7700410042\r\n\r\nwAB\r\n");  // NULs dropped
    EXPECT_EQ(users(), Names{"Al"});
    EXPECT_EQ(roster.phase(), Phase::listing);
    EXPECT_TRUE(queued().empty());

    roster.parse_people_list(at_payload(item_8c("Bo") + end_marker("2241")), kStream);
    EXPECT_EQ(users(), (Names{"Al", "Bo"}));
    EXPECT_EQ(roster.phase(), Phase::idle);
}

TEST_F(UnknownItems, include_lengths_that_are_not_hex) {
    roster.parse_room_sections(end_marker("212A") + item_8c("Bad") + "8CZZ41", kStream);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].text, "error unkown= 8CZZ41");
    EXPECT_EQ(state.banned(), (Banned{{"Bad", EjectKind::ban}}));
    EXPECT_EQ(roster.phase(), Phase::reading_banned_list);
}

// However long the item the service sends, the box and the dump show its first
// 200 bytes and its length, and a repeat (the box still up) costs what a repeat
// of a short item does: counted as the bytes allocated, not by a clock.
TEST_F(UnknownItems, a_long_item_is_shown_cut_and_its_repeats_cost_what_a_short_ones_do) {
    const auto junk = [](std::size_t bytes) { return "77" + std::string(2 * bytes - 2, 'A'); };
    const std::string long_item = junk(20'000);
    start_listing();
    dialogs.hold = true;
    roster.parse_people_list(long_item, kStream);
    ASSERT_TRUE(dialogs.is_open());
    const std::string expected = "error unkown= " + long_item.substr(0, 400) + "... (20000 bytes)";
    EXPECT_EQ(dialogs.open_question().text, expected);
    EXPECT_LT(room.text().size(), 1000u);
    EXPECT_TRUE(room.text().starts_with("error'd= " + long_item.substr(0, 400) + "... (20000 bytes)"));

    const auto repeats_cost = [&](const std::string& item) {
        roster.parse_people_list(item, kStream);  // the box of this item's kind is up
        test::AllocationCount count;
        for (int i = 0; i < 2000; ++i) roster.parse_people_list(item, kStream);
        return count.bytes();
    };
    // Past the bound the cost stands still: ten times the item costs the same;
    // and a repeat allocates well under what the item itself holds (the text
    // shown and dumped is its first 200 bytes): nothing of it is kept whole.
    const std::size_t long_cost = repeats_cost(long_item);
    const std::size_t shorter_cost = repeats_cost(junk(2'000));
    const std::size_t short_cost = repeats_cost(junk(8));
    EXPECT_LT(long_cost, shorter_cost + shorter_cost / 10)
        << "2,000 repeats of 20,000 bytes allocated " << long_cost << " bytes, of 2,000 bytes "
        << shorter_cost;
    EXPECT_LT(long_cost / 2000, 20'000u / 2)
        << "2,000 repeats of 20,000 bytes allocated " << long_cost << " bytes, of 8 bytes "
        << short_cost;
    EXPECT_EQ(dialogs.opened(), 1);
    EXPECT_EQ(dialogs.open_question().text.substr(0, expected.size()), expected);
    EXPECT_TRUE(dialogs.open_question().text.ends_with(" (and 6003 more)"))
        << dialogs.open_question().text.substr(expected.size());
}

// --- garbled input ---------------------------------------------------------

class Garbled : public test::EnforcementRig {
protected:
    // Offers a text to every entry, each in the phase in which it reads it.
    void feed(const std::string& text) {
        longest_ = std::max(longest_, text.size());
        start_listing();
        roster.parse_people_list(text, kStream);
        roster.parse_room_sections(text, kStream);
        ASSERT_LE(roster.held_section_text().size(), text.size()) << text;
        roster.room_entered();
        roster.parse_room_sections(end_marker("212A") + item_8c("B"), kStream);
        roster.parse_ejected_list(text, kStream);
        joins.user_left(text);
        // A split name's first piece waits for its rest, but never outgrows a text.
        ASSERT_LE(state.partial_name_buffer().size(), longest_) << text;
    }

private:
    std::size_t longest_ = 0;
};

TEST_F(Garbled, every_prefix_of_a_real_roster_is_survived) {
    const std::string real =
        item_20_0b0c() + item_0b("Joe Smith") + item_8c("Ann") + item_2b("Bo") +
        item_20_as_2b("Cy") + item_0b_0005("Spl") +
        collected({item_00("it") + item_0b_20_5("Ma") + item_00("ry") + item_0b_20("To"),
                   item_00("m") + end_marker("212A") + "1111",
                   item_0b("Bad") + item_8c("Worse") + end_marker() + "1111"});
    for (std::size_t n = 0; n <= real.size(); ++n) feed(real.substr(0, n));
    for (std::size_t n = 0; n <= real.size(); ++n) feed(real.substr(n));
}

TEST_F(Garbled, random_hex_and_item_soup_are_survived) {
    std::mt19937 rng(5190);
    const char* digits = "0123456789ABCDEF";
    for (int i = 0; i < 500; ++i) {
        std::string text(rng() % 120, '0');
        for (char& c : text) c = digits[rng() % 16];
        feed(text);
    }
    const std::vector<std::string> tokens = {
        "8C", "0B0C", "0B",   "0005", "20",   "2B",       "00",
        "06", "211D", "212A", "2241", "2CA1", "61747FE1", std::string(kStream),
        "5",  "F",    "FF",   "0",    "Z",    "41",       "4A6F65",
        "28"};
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        for (unsigned n = rng() % 40; n > 0; --n) text += tokens[rng() % tokens.size()];
        feed(text);
    }
}

}  // namespace
}  // namespace tovi
