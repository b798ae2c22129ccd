#include "enforcement/join_leave.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "enforcement/enforcement_rig.h"
#include "relay/hex_packet.h"

namespace tovi {
namespace {

using Names = std::vector<std::string>;
using Banned = std::vector<BannedName>;

// --- name cleaning ---------------------------------------------------------

struct CleanCase {
    const char* decoded;
    const char* cleaned;
    friend void PrintTo(const CleanCase& c, std::ostream* os) { *os << '"' << c.decoded << '"'; }
};

class CleanName : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanName, drops_a_parenthesised_suffix_with_the_character_before_it) {
    EXPECT_EQ(clean_name(GetParam().decoded), GetParam().cleaned);
}

INSTANTIATE_TEST_SUITE_P(Cases, CleanName,
                         ::testing::Values(CleanCase{"Joe (away)", "Joe"}, CleanCase{"Joe", "Joe"},
                                           CleanCase{"Joe(away)", "Jo"},
                                           CleanCase{"A B (c) (d)", "A B"}, CleanCase{"ab(", "a"},
                                           CleanCase{"", ""},
                                           // cut to nothing or less: kept whole
                                           CleanCase{"(away)", "(away)"},
                                           CleanCase{"J(x)", "J(x)"}));

// --- joins and leaves ------------------------------------------------------

class JoinLeaveTest : public test::EnforcementRig {
protected:
    void join(std::string_view name) { joins.user_joined(hex_from_bytes(name), true, false); }
    void leave(std::string_view name) { joins.user_left(hex_from_bytes(name)); }
};

TEST_F(JoinLeaveTest, joins_and_leaves_keep_the_roster_and_tell_the_room_view) {
    room.set_show_chat_text(true);
    join("Ann Lee");
    join("bob");
    join("annlee");  // the same person again
    EXPECT_EQ(users(), (Names{"Ann Lee", "bob"}));
    EXPECT_EQ(state.users().size(), 2u);
    leave("ANN LEE");
    leave("Stranger");  // not listed: only the notice
    EXPECT_EQ(users(), Names{"bob"});
    EXPECT_EQ(state.users().size(), 1u);
    EXPECT_EQ(room.text(),
              "Ann Lee has joined the room\r\nbob has joined the room\r\n"
              "annlee has joined the room\r\nANN LEE has left the room\r\n"
              "Stranger has left the room\r\n");
}

TEST_F(JoinLeaveTest, without_show_chat_text_the_room_view_stays_empty) {
    join("Ann");
    leave("Ann");
    EXPECT_EQ(room.text(), "");
    EXPECT_TRUE(users().empty());
}

TEST_F(JoinLeaveTest, a_suffixed_name_is_stored_bare_and_leaves_by_it) {
    join("Joe (away)");
    EXPECT_EQ(users(), Names{"Joe"});
    leave("Joe (gone)");
    EXPECT_TRUE(users().empty());
}

TEST_F(JoinLeaveTest, a_split_name_is_joined_from_its_last_first_piece) {
    room.set_show_chat_text(true);
    joins.user_joined(hex_from_bytes("Old"), false, false);
    joins.user_joined(hex_from_bytes("Joe"), false, false);
    EXPECT_TRUE(users().empty());
    EXPECT_EQ(room.text(), "");
    joins.user_joined(hex_from_bytes(" Smith"), true, false);
    EXPECT_EQ(users(), Names{"Joe Smith"});
    EXPECT_EQ(state.partial_name_buffer(), "");
    EXPECT_EQ(room.text(), "Joe Smith has joined the room\r\n");
}

TEST_F(JoinLeaveTest, a_name_with_nothing_to_compare_by_is_nobody) {
    room.set_show_chat_text(true);
    state.set_list(RoomList::autoban, {"*"});
    join("");
    join("   ");
    leave("");
    timers.run_deferred();
    EXPECT_TRUE(users().empty());
    EXPECT_EQ(room.text(), "");
    EXPECT_TRUE(take_to_server().empty());
}

// --- auto-ban on entry -----------------------------------------------------

TEST_F(JoinLeaveTest, an_auto_ban_name_is_ejected_once_after_the_frame) {
    room.set_show_chat_text(true);
    state.set_list(RoomList::autoban, {"Spammer"});
    join("Spam Mer");
    EXPECT_EQ(users(), Names{"Spam Mer"});
    EXPECT_EQ(room.text(), "Spam Mer has joined the room\r\n");
    EXPECT_TRUE(take_to_server().empty());  // not while the frame is handled

    timers.run_deferred();
    EXPECT_EQ(take_payloads(), Names{eject_of("Spam Mer")});
    EXPECT_EQ(requests.pending_eject(),
              (PendingEject{.kind = EjectKind::auto_ban, .asked_by = "auto-ban"}));
    EXPECT_TRUE(pause.paused());
    timers.run_deferred();
    EXPECT_TRUE(take_to_server().empty());
}

TEST_F(JoinLeaveTest, of_two_matches_before_the_eject_only_the_later_is_ejected) {
    ejects.set_enabled(false);  // as before there was a queue
    state.set_list(RoomList::autoban, {"first", "second"});
    join("First");
    join("Second");
    timers.run_deferred();
    EXPECT_EQ(take_payloads(), Names{eject_of("Second")});
}

TEST_F(JoinLeaveTest, a_wildcard_entry_ejects_a_name_whose_key_holds_it) {
    state.set_list(RoomList::autoban, {"*bad"});
    join("Goodie");
    join("Very Bad Guy");
    timers.run_deferred();
    EXPECT_EQ(take_payloads(), Names{eject_of("Very Bad Guy")});
}

TEST_F(JoinLeaveTest, the_people_already_in_the_room_are_never_announced_or_ejected) {
    room.set_show_chat_text(true);
    state.set_list(RoomList::autoban, {"*"});
    joins.user_joined(hex_from_bytes("Anyone"), true, true);
    timers.run_deferred();
    EXPECT_EQ(users(), Names{"Anyone"});
    EXPECT_EQ(room.text(), "");
    EXPECT_TRUE(take_to_server().empty());
}

TEST_F(JoinLeaveTest, a_name_the_new_connection_forgot_is_not_ejected) {
    state.set_list(RoomList::autoban, {"Spammer"});
    join("Spammer");
    state.set_auto_ban_name({});  // a client connected in between
    timers.run_deferred();
    EXPECT_TRUE(take_to_server().empty());
    EXPECT_FALSE(pause.paused());
}

struct Holdback {
    const char* why;
    void (*set)(ModerationState&, BanPause&);
    friend void PrintTo(const Holdback& c, std::ostream* os) { *os << c.why; }
};

class AutoBanHeldBack : public JoinLeaveTest, public ::testing::WithParamInterface<Holdback> {};

// With the eject queue off, as before there was one.
TEST_P(AutoBanHeldBack, leaves_the_roster_entry_and_the_notice_only) {
    ejects.set_enabled(false);
    room.set_show_chat_text(true);
    state.set_list(RoomList::autoban, {"Spammer"});
    GetParam().set(state, pause);
    join("Spammer");
    timers.run_deferred();
    EXPECT_EQ(users(), Names{"Spammer"});
    EXPECT_EQ(room.text(), "Spammer has joined the room\r\n");
    EXPECT_TRUE(take_to_server().empty());
    EXPECT_EQ(state.auto_ban_name(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoBanHeldBack,
    ::testing::Values(
        Holdback{"engine_off", [](ModerationState& s, BanPause&) { s.set_engine_enabled(false); }},
        Holdback{"rate_limited", [](ModerationState&, BanPause& p) { p.start_backoff(); }},
        Holdback{"ban_paused", [](ModerationState&, BanPause& p) { p.start(); }},
        Holdback{"immune",
                 [](ModerationState& s, BanPause&) { s.set_list(RoomList::imm, {"spam mer"}); }},
        Holdback{"switched_off",
                 [](ModerationState& s, BanPause&) { s.set_switch(Switch::autoban, true); }}),
    [](const auto& info) { return std::string(info.param.why); });

// --- auto owner ------------------------------------------------------------

TEST_F(JoinLeaveTest, auto_owner_leaves_and_reenters_once_when_one_is_left) {
    options.set_room("lobby");
    options.set(RoomOption::auto_owner, true);
    join("Ann");
    join("Bob");
    leave("Ann");
    EXPECT_EQ(take_payloads(), Names{payload_of(kLeaveChatFrame)});
    EXPECT_TRUE(options.option(RoomOption::auto_owner));

    timers.run_deferred();
    EXPECT_EQ(take_payloads(), Names{payload_of(join_room_frame("lobby"))});
    EXPECT_FALSE(options.option(RoomOption::auto_owner));

    join("Cy");
    leave("Cy");
    timers.run_deferred();
    EXPECT_TRUE(take_to_server().empty());
}

TEST_F(JoinLeaveTest, auto_owner_acts_only_on_a_leave_that_leaves_exactly_one) {
    options.set(RoomOption::auto_owner, true);
    join("Ann");
    leave("Ann");  // nobody left
    join("Ann");
    join("Bob");
    join("Cy");
    leave("Cy");  // two left
    timers.run_deferred();
    EXPECT_TRUE(take_to_server().empty());
    EXPECT_TRUE(options.option(RoomOption::auto_owner));

    options.set(RoomOption::auto_owner, false);
    leave("Bob");
    timers.run_deferred();
    EXPECT_TRUE(take_to_server().empty());
}

// --- time-ban expiry -------------------------------------------------------

class TimeBans : public test::EnforcementRig {
protected:
    void ticks(int n) {
        for (int i = 0; i < n; ++i) joins.tick_ban_check();
    }
    static std::string passed(std::string_view name) {
        return "Time ban for " + std::string(name) + " has passed user unbanned";
    }
};

TEST_F(TimeBans, the_first_walk_is_on_the_sixty_second_tick) {
    state.set_ejected({{"Tim", BanTag::time_ban(1)}});
    timers.start(TimerId::ban_check);
    timers.advance(61 * 1000);
    EXPECT_EQ(state.banned().size(), 1u);
    EXPECT_TRUE(take_to_server().empty());
    timers.advance(1000);
    EXPECT_TRUE(state.banned().empty());
    EXPECT_EQ(take_payloads(), Names{unban_of("Tim")});
}

TEST_F(TimeBans, a_ban_of_two_minutes_is_lifted_at_the_second_walk_unban_first) {
    state.set_ejected({{"Joe Smith", BanTag::time_ban(2)}, {"Keep", EjectKind::ban}});
    std::vector<std::size_t> queued_at_write;
    link.on_write = [&](Side side) {
        if (side == Side::Server) queued_at_write.push_back(chat.lines().size());
    };
    ticks(62);
    EXPECT_EQ(state.banned(),
              (Banned{{"Joe Smith", BanTag::time_ban(1)}, {"Keep", EjectKind::ban}}));
    EXPECT_TRUE(take_to_server().empty());
    ticks(60);
    EXPECT_EQ(state.banned().size(), 2u);  // the next walk is 61 ticks on

    ticks(1);
    EXPECT_EQ(take_payloads(), Names{unban_of("Joe Smith")});
    EXPECT_EQ(queued_at_write, std::vector<std::size_t>{0});  // written before the line is queued
    EXPECT_EQ(queued(), Names{passed("Joe Smith")});
    EXPECT_EQ(state.banned(), (Banned{{"Keep", EjectKind::ban}}));
    EXPECT_EQ(state.banned().size(), 1u);
}

TEST_F(TimeBans, adjacent_bans_that_run_out_together_are_both_lifted) {
    state.set_ejected({{"A", BanTag::time_ban(1)},
                       {"B", BanTag::time_ban(1)},
                       {"C", BanTag::time_ban(3)},
                       {"D", BanTag::time_ban(0)}});
    ticks(62);
    EXPECT_EQ(take_payloads(), (Names{unban_of("A"), unban_of("B"), unban_of("D")}));
    EXPECT_EQ(queued(), (Names{passed("A"), passed("B"), passed("D")}));
    EXPECT_EQ(state.banned(), (Banned{{"C", BanTag::time_ban(2)}}));
}

TEST_F(TimeBans, run_out_during_a_pause_a_back_off_or_with_the_engine_off) {
    state.set_engine_enabled(false);
    pause.start_backoff();
    pause.restart(120);  // outlasts the minute below
    state.set_ejected({{"Tim", BanTag::time_ban(1)}});
    ticks(62);
    EXPECT_TRUE(state.banned().empty());
    EXPECT_EQ(take_payloads(), Names{unban_of("Tim")});
}

struct TagCase {
    BanTag tag;
    std::optional<BanTag> after;  // nothing: lifted
};

TEST_F(TimeBans, one_walk_counts_minutes_down_and_leaves_other_tags) {
    const std::vector<TagCase> cases = {
        {EjectKind::ban, EjectKind::ban},
        {EjectKind::auto_ban, EjectKind::auto_ban},
        {EjectKind::kick, EjectKind::kick},
        {EjectKind::unasked, EjectKind::unasked},
        {EjectKind::word_ban, EjectKind::word_ban},
        {BanTag::time_ban(2), BanTag::time_ban(1)},
        {BanTag::time_ban(10), BanTag::time_ban(9)},
        {BanTag::time_ban(100), BanTag::time_ban(99)},
        {BanTag::time_ban(800), BanTag::time_ban(799)},
        {BanTag::time_ban(1), std::nullopt},
        {BanTag::time_ban(0), std::nullopt},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        state.add_banned("user" + std::to_string(i), cases[i].tag);
    }
    ticks(62);
    Banned kept;
    Names lifted;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string name = "user" + std::to_string(i);
        if (cases[i].after) {
            kept.push_back({name, *cases[i].after});
        } else {
            lifted.push_back(passed(name));
        }
    }
    EXPECT_EQ(state.banned(), kept);
    EXPECT_EQ(queued(), lifted);
}

// An unban written with no connection to the service would be lost, and the ban
// would stand for good: the ban stays due until a walk can lift it.
TEST_F(TimeBans, one_that_runs_out_with_no_connection_is_lifted_at_a_walk_once_connected) {
    state.set_ejected({{"Tim", BanTag::time_ban(1)}, {"Kay", BanTag::time_ban(3)}});
    engine.on_closed(Side::Server);
    ticks(62);
    EXPECT_EQ(state.banned(), (Banned{{"Tim", BanTag::time_ban(0)}, {"Kay", BanTag::time_ban(2)}}));
    EXPECT_TRUE(queued().empty());
    test::bring_up_2a(relay, link);
    ticks(60);
    EXPECT_TRUE(take_to_server().empty()) << "lifted at a walk, as ever";
    ticks(1);
    EXPECT_EQ(take_payloads(), Names{unban_of("Tim")});
    EXPECT_EQ(queued(), Names{passed("Tim")});
    EXPECT_EQ(state.banned(), (Banned{{"Kay", BanTag::time_ban(1)}}));
}

}  // namespace
}  // namespace tovi
