// The room guard in the room: its commands for ops, and the chat lines it judges
// among the lists' checks and the commands.

#include <gtest/gtest.h>

#include <ostream>

#include "moderation/commands_fixture.h"
#include "support/ban_pause_steps.h"

namespace tovi {
namespace {

using Lines = std::vector<std::string>;

class GuardCommands : public test::CommandsFixture {
protected:
    void SetUp() override {
        CommandsFixture::SetUp();
        guard_on(true);
    }
    void guard_on(bool on) {
        GuardSettings s = engine.guard().settings();
        s.enabled = on;
        probe(engine).guard().set_settings(s);
    }
    // The history's rows since the last take: "who | what | target | outcome".
    Lines rows() {
        Lines out;
        for (std::size_t i = taken_; i < engine.history().rows().size(); ++i) {
            const HistoryRow& r = engine.history().rows()[i];
            out.push_back(r.who + " | " + r.what + " | " + r.target + " | " + r.outcome);
        }
        taken_ = engine.history().rows().size();
        return out;
    }
    // Lines that differ from one another: a flood of chatter.
    void chatter(const std::string& name, int lines) {
        for (int i = 0; i < lines; ++i) says(name, std::string("x").append(std::to_string(++said_)));
    }

private:
    std::size_t taken_ = 0;
    int said_ = 0;
};

TEST_F(GuardCommands, while_the_guard_is_off_its_words_are_no_commands) {
    guard_on(false);
    for (const char* line : {"warn joe/", "strikes joe/", "pardon joe/", "shield off/"}) {
        op_says(line);
        EXPECT_TRUE(answers().empty()) << line;
    }
    EXPECT_TRUE(rows().empty());
    op_says("help/");
    EXPECT_EQ(answers(), Lines{"help- imm[sn], unimm[sn], op[sn], deop[sn], ban[sn], unban[sn], "
                               "tban[sn,time], kick[sn], ab[sn], ub[sn], akw[kw], rkw[kw]"});
    guard_on(true);
    op_says("help/");
    EXPECT_EQ(answers(), Lines{"help- imm[sn], unimm[sn], op[sn], deop[sn], ban[sn], unban[sn], "
                               "tban[sn,time], kick[sn], ab[sn], ub[sn], akw[kw], rkw[kw], "
                               "warn[sn], strikes[sn], pardon[sn], shieldoff"});
}

TEST_F(GuardCommands, warn_adds_a_point_and_strikes_tells_and_pardon_forgets) {
    op_says("warn jo/");  // the first in the room: Joe before Jonas
    EXPECT_EQ(answers(), Lines{"Joe, this is a warning from Boss (1/3)"});
    op_says("Warn Joe/");
    op_says("warn joe/");
    EXPECT_EQ(answers(), (Lines{"Joe, this is a warning from Boss (2/3)",
                                "Joe, this is a warning from Boss (3/3)"}));
    EXPECT_TRUE(requests().empty()) << "a warning never ejects";
    op_says("strikes joe/");
    EXPECT_EQ(answers(), Lines{"Joe has 3 points; next: ban"});
    EXPECT_EQ(rows().back(), "Boss | strikes | Joe | Joe has 3 points; next: ban");

    // Gone from the room, he is still found by his points.
    probe(engine).state().remove_user("Joe");
    op_says("strikes joe/");
    EXPECT_EQ(answers(), Lines{"Joe has 3 points; next: ban"});
    op_says("pardon oe/");
    EXPECT_EQ(answers(), Lines{"Joe has been pardoned"});
    op_says("pardon joe/");
    op_says("strikes jonas/");
    EXPECT_EQ(answers(), (Lines{"joe has no points", "Jonas has no points"}));
    EXPECT_EQ(engine.guard().ledger().size(), 0u);
}

TEST_F(GuardCommands, the_shared_checks_refuse_as_for_every_command) {
    const struct {
        const char* label;
        std::function<void()> before;
        const char* line;
        const char* answer;
    } cases[] = {
        {"no name", nullptr, "warn /", "You must enter a user to warn"},
        {"switched off", [this] { probe(engine).switches().set(Switch::warn, true); }, "warn joe/",
         "Warn is currently disabled"},
        {"withdrawn", [this] { withdraw(OpPermission::strikes); }, "strikes joe/",
         "Boss does not have permission to look up strikes"},
        {"too short", nullptr, "pardon j/", "Screen name must be 2 or more chars long"},
        {"too long", nullptr, "warn abcdefghijklmnopqrstuvwxy/",
         "Screen name must be under 25 chars long"},
        {"nobody in the room", nullptr, "warn zz/", "user not found"},
        {"immune", nullptr, "warn ann/", "Warn failed, Ann is imm'd"},
        {"no shield on", nullptr, "shield off/", "The wave shield is not on"},
        {"shield switched off", [this] { probe(engine).switches().set(Switch::shield, true); },
         "shieldoff/", "Shield off is currently disabled"},
        {"shield withdrawn", [this] { withdraw(OpPermission::shield); }, "shieldoff/",
         "Boss does not have permission to turn the shield off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.before) c.before();
        answers();
        op_says(c.line);
        EXPECT_EQ(answers(), Lines{c.answer});
        EXPECT_EQ(engine.guard().ledger().size(), 0u);
        // Undone for the next case.
        for (Switch sw : {Switch::warn, Switch::strikes, Switch::pardon, Switch::shield})
            probe(engine).switches().set(sw, false);
        probe(engine).state().set_permissions(0, {});
    }
}

TEST_F(GuardCommands, shield_off_ends_the_shield_with_one_line_and_one_row) {
    for (const char* name : {"G1", "G2", "G3", "G4", "G5"})
        probe(engine).joins().user_joined(hex_from_bytes(name), true, false);
    ASSERT_TRUE(engine.guard().shield_on());
    answers();
    rows();
    op_says("shield off/");
    EXPECT_FALSE(engine.guard().shield_on());
    EXPECT_EQ(answers(), Lines{"Room guard: wave shield off"});
    EXPECT_EQ(rows(), Lines{"Boss | wave shield off |  | turned off"});
}

// A line the lists do not act on, and that is no command, is the guard's to judge.
TEST_F(GuardCommands, the_guard_judges_what_the_lists_and_the_commands_leave) {
    chatter("Joe", 6);
    EXPECT_EQ(answers(), Lines{"Joe, please stop flooding (1/3)"});
    // A word ban acts first; the guard does not hear the line.
    probe(engine).state().set_list(RoomList::words, {"casino"});
    says("Jonas", "CASINO CASINO CASINO");
    EXPECT_EQ(answers(), Lines{"Jonas will be banned for using the word: casino"});
    EXPECT_EQ(engine.guard().ledger().points("Jonas"), 0);
    // An op's commands are never judged; his chat only where a rule says so.
    // (Boss is no longer immune here, which the guard would always respect.)
    probe(engine).state().set_list(RoomList::imm, {"Ann"});
    for (int i = 0; i < 6; ++i) op_says("op someone" + std::to_string(i) + "/");
    EXPECT_EQ(answers().size(), 6u);
    EXPECT_EQ(engine.guard().ledger().points("Boss"), 0);
    GuardSettings s = engine.guard().settings();
    s.flood.common.ops_too = true;
    probe(engine).guard().set_settings(s);
    chatter("Boss", 6);
    EXPECT_EQ(answers(), Lines{"Boss, please stop flooding (1/3)"});
}

// The ban pause holds the lists' ejects, and the guard's; its warnings go on.
// The ban pause holds the guard's ejects as it holds the lists': they wait in the
// eject queue and go when it ends, a wave's first.
TEST_F(GuardCommands, an_eject_inside_the_ban_pause_waits_and_goes_when_it_ends) {
    GuardSettings s = engine.guard().settings();
    s.flood.common.action = {.ladder = false, .fixed = Step::ban()};
    probe(engine).guard().set_settings(s);
    test::stand_paused(probe(engine).pause(), 5);
    chatter("Joe", 6);
    EXPECT_TRUE(answers().empty()) << "a ban is said when the service confirms it";
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(rows(), Lines{"room guard | flood: ban (1/3), eject waits for the ban pause | "
                            "Joe | \"x6\""});
    advance(30'000);
    EXPECT_EQ(requests(), Lines{"eject Joe"});
    EXPECT_EQ(pending_kind(), "ban");
    EXPECT_TRUE(probe(engine).pause().paused()) << "the guard's eject starts the pause as any does";
}

// With the queue off, an eject the pause holds is let go, and the room hears a
// warning in its place; the guard's warnings cost no eject and go on.
TEST_F(GuardCommands, with_the_queue_off_an_eject_inside_the_pause_is_a_warning) {
    probe(engine).switches().set_eject_queue(false);
    GuardSettings s = engine.guard().settings();
    s.flood.common.action = {.ladder = false, .fixed = Step::ban()};
    probe(engine).guard().set_settings(s);
    test::stand_paused(probe(engine).pause(), 5);
    answers();
    chatter("Joe", 6);
    EXPECT_EQ(answers(), Lines{"Joe, please stop flooding (1/3)"});
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(rows(), Lines{"room guard | flood: ban (1/3), let go: the ban pause holds ejects | "
                            "Joe | \"x6\""});
}

// Turned off, the guard withdraws the ejects it asked for that still wait.
TEST_F(GuardCommands, the_guard_turned_off_withdraws_its_waiting_ejects) {
    GuardSettings s = engine.guard().settings();
    s.flood.common.action = {.ladder = false, .fixed = Step::kick()};
    probe(engine).guard().set_settings(s);
    test::stand_paused(probe(engine).pause(), 5);
    chatter("Joe", 6);
    chatter("Jonas", 6);
    ASSERT_EQ(engine.eject_queue().size(), 2u);
    rows();
    s.enabled = false;
    probe(engine).guard().set_settings(s);
    EXPECT_TRUE(engine.eject_queue().empty());
    EXPECT_EQ(rows(),
              (Lines{"room guard | eject dropped | Joe | the room guard was turned off",
                     "room guard | eject dropped | Jonas | the room guard was turned off"}));
    advance(30'000);
    EXPECT_TRUE(requests().empty());
}

TEST_F(GuardCommands, a_word_ban_adds_points_when_the_owner_wants) {
    probe(engine).state().set_list(RoomList::words, {"casino"});
    says("Joe", "casino");
    EXPECT_EQ(engine.guard().ledger().points("Joe"), 0);
    GuardSettings s = engine.guard().settings();
    s.word_ban_points = 2;
    probe(engine).guard().set_settings(s);
    test::run_out(probe(engine).pause());
    says("Jonas", "casino");
    EXPECT_EQ(engine.guard().ledger().points("Jonas"), 2);
}

}  // namespace
}  // namespace tovi
