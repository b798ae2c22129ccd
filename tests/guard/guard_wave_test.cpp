// Waves of names saying one line or coming in at once, and the shield they turn on.

#include <gtest/gtest.h>

#include "guard/guard_fixture.h"

namespace tovi {
namespace {

using Lines = std::vector<std::string>;

// Long enough to count towards a wave, which a short greeting is not, however many names say it.
const std::string kLink = "join my room at www.spam.example";

class Wave : public test::GuardTest {
protected:
    // Names that come in one a second.
    std::vector<std::string> guests(int n, const char* prefix = "Guest") {
        std::vector<std::string> names;
        for (int i = 1; i <= n; ++i) {
            names.push_back(prefix + std::to_string(i));
            // A second passes after each join, so five guests come in within four seconds and the
            // clock is then one second past the last of them.
            guard.joined(names.back());
            ticks(1);
        }
        return names;
    }
};

// Takes a wave through its whole life: joins turn the shield on, the names that came with it are
// ejected for their link, and the shield ends by time.
TEST_F(Wave, ten_names_come_in_and_say_one_link_and_the_shield_ejects_each) {
    const std::vector<std::string> names = guests(10);
    // The fifth join within a minute is a wave already.
    EXPECT_EQ(said(), Lines{"Room guard: wave shield on for 10 mins"});
    EXPECT_EQ(rows(), Lines{"room guard | wave shield on, 10 min |  | 5 joins in 60 s"});
    // One link is enough for an eject, with no warnings first. It holds for Guest1 to Guest4 too,
    // who joined before the fifth join turned the shield on.
    for (const std::string& n : names) says(n, kLink);
    Lines expected_ejects, expected_lines;
    for (const std::string& n : names) {
        expected_ejects.push_back(n + " time ban 60");
        expected_lines.push_back(n + " now banned for 60 mins for spamming");
    }
    EXPECT_EQ(ejects(), expected_ejects);
    EXPECT_EQ(said(), expected_lines);
    const Lines r = rows();
    ASSERT_EQ(r.size(), 10u);
    EXPECT_EQ(r[0], "room guard | wave shield: time ban, 60 min, eject sent | Guest1 | \"" + kLink +
                        "\"");

    // Each wave (the tenth join, the fourth link) keeps it on ten minutes more.
    EXPECT_TRUE(guard.shield_on());
    // The tenth join was a second ago and would leave 599; the fourth link came after that second
    // and set the full time again.
    EXPECT_EQ(guard.shield_seconds_left(), 600);
    ticks(599);
    EXPECT_TRUE(guard.shield_on());
    EXPECT_EQ(guard.shield_seconds_left(), 1);
    EXPECT_TRUE(said().empty());
    ticks(1);
    EXPECT_FALSE(guard.shield_on());
    EXPECT_EQ(said(), Lines{"Room guard: wave shield off"});
    EXPECT_EQ(rows(), Lines{"room guard | wave shield off |  | its time ended"});
    EXPECT_EQ(guard.shield_seconds_left(), 0);
}

// These names speak without having joined under the guard's eyes, so they do not count as
// newcomers and are warned where the guests of a wave would be ejected.
TEST_F(Wave, names_already_in_the_room_saying_one_line_are_warned) {
    for (const char* n : {"Ann", "Bob", "Cy"}) says(n, kLink);
    EXPECT_TRUE(said().empty());
    says("Di", kLink);
    // The fourth name makes the wave, and the hit reaches back to the three who said the line
    // before it.
    EXPECT_EQ(said(), (Lines{"Room guard: wave shield on for 10 mins",
                             "Ann, please stop spamming (1/3)", "Bob, please stop spamming (1/3)",
                             "Cy, please stop spamming (1/3)", "Di, please stop spamming (1/3)"}));
    EXPECT_EQ(rows().front(),
              "room guard | wave shield on, 10 min |  | 4 names said \"" + kLink + "\"");
    says("Ed", kLink + "!!!");  // the same line, near enough, after the wave
    EXPECT_EQ(said(), Lines{"Ed, please stop spamming (1/3)"});
    EXPECT_TRUE(ejects().empty()) << "none of them came with the wave";
}

// What a room says together is no wave: short lines, few names, or over longer.
TEST_F(Wave, a_room_talking_is_no_wave) {
    const struct {
        const char* label;
        int names;
        std::string line;
        int seconds_apart;
    } cases[] = {
        {"gg from three", 3, "gg", 0},
        {"gg from eight", 8, "gg", 0},
        {"a greeting from eight", 8, "hello everyone", 0},
        {"a long line from three", 3, "has anybody seen the new episode", 0},
        {"a long line from four over a minute", 4, "has anybody seen the new episode", 20},
    };
    for (const auto& c : cases) {
        // In the last case the four lines are twenty seconds apart, so the first is sixty seconds
        // old when the fourth comes and no longer counts.
        for (int i = 0; i < c.names; ++i) {
            ticks(c.seconds_apart);
            says(std::string(c.label) + std::to_string(i), c.line);
        }
        EXPECT_TRUE(said().empty()) << c.label;
        EXPECT_TRUE(rows().empty()) << c.label;
        EXPECT_FALSE(guard.shield_on()) << c.label;
        // Lets this case's lines grow too old to count. The last two cases share a line, and three
        // names and then four would otherwise add up to a wave.
        ticks(60);
    }
}

TEST_F(Wave, four_joins_are_no_wave_and_immune_joins_do_not_count) {
    state.set_list(RoomList::imm, {"Friend"});
    guests(4);
    guard.joined("Friend");
    EXPECT_FALSE(guard.shield_on());
    guests(1, "Late");
    EXPECT_TRUE(guard.shield_on());
}

// The shield stays off when the wave rule only watches, so a guest's link is reported as a warning
// on the ladder, not as the shield's time ban.
TEST_F(Wave, a_watching_wave_rule_says_it_would_turn_the_shield_on) {
    change([](GuardSettings& s) { s.wave.common.watch = true; });
    const std::vector<std::string> names = guests(5);
    for (const std::string& n : names) says(n, kLink);
    EXPECT_TRUE(said().empty());
    EXPECT_TRUE(ejects().empty());
    EXPECT_FALSE(guard.shield_on());
    const Lines r = rows();
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r[0],
              "room guard, watching | wave: would turn the wave shield on |  | 5 joins in 60 s");
    EXPECT_EQ(r[2], "room guard, watching | wave: would warn (1/3) | Guest1 | \"" + kLink + "\"");
}

TEST_F(Wave, without_the_shield_a_wave_is_a_hit_on_each_name) {
    change([](GuardSettings& s) { s.shield.on = false; });
    const std::vector<std::string> names = guests(5);
    EXPECT_FALSE(guard.shield_on());
    // The joins alone give a row but no hit on any guest, and nothing is said in the room.
    EXPECT_EQ(rows(), Lines{"room guard | wave |  | 5 joins in 60 s"});
    for (const std::string& n : names) says(n, kLink);
    EXPECT_TRUE(ejects().empty());
    // The fourth link brings a warning to the first four guests together, and the fifth guest is
    // warned for his own line.
    EXPECT_EQ(said().size(), 5u);
}

TEST_F(Wave, under_the_shield_a_new_name_is_held_to_half_the_thresholds) {
    // Speaking before the joins makes this name one from before the wave, to set against the
    // guests.
    says("Regular", "hello all");
    guests(5);
    ASSERT_TRUE(guard.shield_on());
    said();
    // Half of six. The same halving makes two alike lines a repeat for Guest3 below, where three
    // are needed otherwise.
    floods("Guest1", 3);
    EXPECT_EQ(said(), Lines{"Guest1, please stop flooding (1/3)"});
    floods("Regular", 3);
    EXPECT_TRUE(said().empty()) << "a name from before the wave has the usual six";
    says("Guest2", "HELLO HI");  // 7 letters: the shield's caps takes 5
    EXPECT_EQ(said(), Lines{"Guest2, please stop shouting in capitals (1/3)"});
    says("Guest3", "same same");
    says("Guest3", "same same");
    EXPECT_EQ(said(), Lines{"Guest3, please stop repeating yourself (1/3)"});
}

TEST_F(Wave, the_shield_ends_by_an_ops_command_or_with_the_guard) {
    guests(5);
    ASSERT_TRUE(guard.shield_on());
    said();
    rows();
    // The answer tells whether there was a shield to end, so the second call gives false and adds
    // neither a line nor a row. The op's name goes into the history only.
    EXPECT_TRUE(guard.end_shield("Boss"));
    EXPECT_FALSE(guard.end_shield("Boss"));
    EXPECT_EQ(said(), Lines{"Room guard: wave shield off"});
    EXPECT_EQ(rows(), Lines{"Boss | wave shield off |  | turned off"});
    // The names of that wave are no longer held to the shield.
    floods("Guest1", 3);
    EXPECT_TRUE(said().empty());

    guests(5, "More");
    ASSERT_TRUE(guard.shield_on());
    said();
    // Switching the guard off ends the shield at once, without waiting for a tick, and the room is
    // still told.
    change([](GuardSettings& s) { s.enabled = false; });
    EXPECT_FALSE(guard.shield_on());
    EXPECT_EQ(said(), Lines{"Room guard: wave shield off"});
}

TEST_F(Wave, a_wave_under_the_shield_keeps_it_on_longer) {
    guests(5);
    said();
    // With the second after the fifth join, 501 of the 600 seconds are gone and 99 are left, so
    // the 600 below can only come from the new wave.
    ticks(500);
    for (const char* n : {"Ann", "Bob", "Cy", "Di"}) says(n, kLink);
    EXPECT_EQ(guard.shield_seconds_left(), 600) << "the shield's whole time again";
    EXPECT_EQ(said().front(), "Ann, please stop spamming (1/3)") << "no second shield line";
}

}  // namespace
}  // namespace tovi
