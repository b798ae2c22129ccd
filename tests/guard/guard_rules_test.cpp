// The rules on what is said, each alone: what makes a hit, what does not, and
// who is never judged.

#include <gtest/gtest.h>

#include <ostream>

#include "guard/guard_fixture.h"

namespace tovi {
namespace {

using Lines = std::vector<std::string>;

// One name's lines, each after so many seconds, and whether the last one is a hit.
struct LinesCase {
    // It becomes the test's name through the generator at the end of the suite, so it has to be
    // unique in the suite and hold nothing but letters, digits and underscores.
    const char* label;
    std::function<void(GuardSettings&)> settings;  // the one rule on, as the case needs
    // Each number is the wait before its own line, not a time since the start: {0, "a"}, {9, "b"},
    // {0, "c"} puts b and c both at second nine.
    std::vector<std::pair<int, std::string>> lines;
    // What the whole case puts in the room, compared exactly, so an empty list means that not one
    // of its lines is a hit.
    Lines said;  // what the room hears
    // GoogleTest finds this by argument lookup and prints the label when a case fails, rather than
    // the raw bytes of the struct.
    friend void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.label; }
};

// GoogleTest builds a new fixture for each case, so points, windows and the guard's clock start
// afresh and the rows of the table can stand in any order.
class OneRule : public test::GuardTest, public ::testing::WithParamInterface<LinesCase> {};

// Only the rule the case names judges, so that each row shows that rule alone.
void only(GuardSettings& s, GuardRule rule) {
    // This sets the switch of each rule in both directions: the named rule is turned on whatever
    // its default, and the others are turned off. Thresholds, actions and points stay as they
    // were.
    for (GuardRule r : kGuardRules) rule_common(s, r).on = r == rule;
}

// The round brackets pick the vector's count-and-value constructor: n copies of a line with no
// wait before it.
std::vector<std::pair<int, std::string>> at_once(int n, const std::string& line) {
    return std::vector<std::pair<int, std::string>>(static_cast<std::size_t>(n), {0, line});
}

// Lines that differ, `every` seconds apart.
std::vector<std::pair<int, std::string>> spread(int n, int every) {
    std::vector<std::pair<int, std::string>> out;
    // The first line has no wait, so n lines cover (n - 1) * every seconds: spread(6, 2) ends at
    // second 10 and spread(15, 4) at second 56.
    for (int i = 0; i < n; ++i) out.push_back({i == 0 ? 0 : every, "line " + std::to_string(i)});
    return out;
}

// Short words and spaces, n characters in all: long, but no run and no capitals.
std::string words(std::size_t n) {
    std::string t;
    while (t.size() < n) t += "ab ";
    // The loop may overshoot by up to two characters, which this cuts off. For 301 it stops at 303
    // and loses two; for 300 it lands on the length exactly. The two long line cases rest on that
    // one character of difference.
    t.resize(n);
    return t;
}

TEST_P(OneRule, hits_only_as_its_thresholds_say) {
    const LinesCase& c = GetParam();
    change(c.settings);
    // The wait passes before the line is said, so the line is judged at the later second. A wait
    // of 0 ticks nothing and keeps it in the same second as the line before.
    for (const auto& [wait, line] : c.lines) {
        ticks(wait);
        says("Joe", line);
    }
    EXPECT_EQ(said(), c.said);
    // A first hit is a warning on the default ladder, and none of the cases gets as far as the
    // third point, where ejects begin.
    EXPECT_TRUE(ejects().empty());
}

// The 1 is Joe's points after the hit. The suite below uses this string from the same source file,
// so it is constructed before the cases need it.
const std::string kFloodWarning = "Joe, please stop flooding (1/3)";

// The cases come in pairs on either side of a threshold. Six lines with the first nine seconds old
// are a flood, but with the first ten seconds old they are not, so a line leaves the window at
// exactly ten. In the Latin-1 case the line has eleven letters, three of them accented; were those
// bytes not counted as letters, eight would remain, fewer than the ten that caps needs. In the run
// cases "so" gives its own o to the eighteen added, which makes nineteen, one short of a hit.
INSTANTIATE_TEST_SUITE_P(
    Rules, OneRule,
    ::testing::Values(LinesCase{"flood_six_at_once",
                                [](GuardSettings& s) { only(s, GuardRule::flood); },
                                spread(6, 0),
                                {kFloodWarning}},
                      LinesCase{"flood_five_at_once",
                                [](GuardSettings& s) { only(s, GuardRule::flood); },
                                spread(5, 0),
                                {}},
                      LinesCase{"flood_six_within_nine_seconds",
                                [](GuardSettings& s) { only(s, GuardRule::flood); },
                                {{0, "a"}, {9, "b"}, {0, "c"}, {0, "d"}, {0, "e"}, {0, "f"}},
                                {kFloodWarning}},
                      LinesCase{"flood_six_over_ten_seconds",
                                [](GuardSettings& s) { only(s, GuardRule::flood); },
                                spread(6, 2),
                                {}},
                      // The window starts again after a hit: eleven lines are one flood.
                      LinesCase{"flood_eleven_lines_are_one_hit",
                                [](GuardSettings& s) { only(s, GuardRule::flood); },
                                spread(11, 0),
                                {kFloodWarning}},
                      LinesCase{"flood_of_fifteen_in_sixty",
                                [](GuardSettings& s) {
                                    only(s, GuardRule::flood);
                                    // Both numbers have to change for this case. Lines four
                                    // seconds apart put at most three in a ten second window, so
                                    // the default rule would stay silent, while all fifteen fall
                                    // within 56 seconds and the last one is the hit.
                                    s.flood.lines = 15;
                                    s.flood.seconds = 60;
                                },
                                spread(15, 4),
                                {kFloodWarning}},
                      LinesCase{"repeat_three_times",
                                [](GuardSettings& s) { only(s, GuardRule::repeat); },
                                at_once(3, "buy cheap gold now"),
                                {"Joe, please stop repeating yourself (1/3)"}},
                      LinesCase{"repeat_twice",
                                [](GuardSettings& s) { only(s, GuardRule::repeat); },
                                at_once(2, "buy cheap gold now"),
                                {}},
                      LinesCase{"repeat_near_same",
                                [](GuardSettings& s) { only(s, GuardRule::repeat); },
                                {{0, "buy cheap gold now 1"},
                                 {1, "BUY cheap gold now 2"},
                                 {1, "buy cheap  gold now 3"}},
                                {"Joe, please stop repeating yourself (1/3)"}},
                      LinesCase{"repeat_less_alike_than_asked",
                                [](GuardSettings& s) { only(s, GuardRule::repeat); },
                                {{0, "buy gold"}, {0, "buy golf"}, {0, "buy gols"}},
                                {}},
                      LinesCase{"repeat_at_a_lower_share",
                                [](GuardSettings& s) {
                                    only(s, GuardRule::repeat);
                                    // The same three lines as in the case before, which differ
                                    // from each other in one character of eight. The default share
                                    // does not take them as alike, but 75 does, so this case shows
                                    // that the setting is what decides.
                                    s.repeat.percent = 75;
                                },
                                {{0, "buy gold"}, {0, "buy golf"}, {0, "buy gols"}},
                                {"Joe, please stop repeating yourself (1/3)"}},
                      LinesCase{"repeat_slower_than_its_window",
                                [](GuardSettings& s) { only(s, GuardRule::repeat); },
                                {{0, "same old"}, {15, "same old"}, {15, "same old"}},
                                {}},
                      // A, B, A, B, A: the third A makes three alike within the window.
                      LinesCase{"repeat_taking_turns",
                                [](GuardSettings& s) { only(s, GuardRule::repeat); },
                                {{0, "first thing"},
                                 {0, "other words"},
                                 {0, "first thing"},
                                 {0, "other words"},
                                 {0, "first thing"}},
                                {"Joe, please stop repeating yourself (1/3)"}},
                      LinesCase{"repeat_of_spaces",
                                [](GuardSettings& s) { only(s, GuardRule::repeat); },
                                at_once(5, "   "),
                                {}},
                      LinesCase{"caps_ten_letters_all_capitals",
                                [](GuardSettings& s) { only(s, GuardRule::caps); },
                                at_once(1, "HELLO THERE"),
                                {"Joe, please stop shouting in capitals (1/3)"}},
                      LinesCase{"caps_seven_of_ten",
                                [](GuardSettings& s) { only(s, GuardRule::caps); },
                                at_once(1, "HELLO THEre"),
                                {"Joe, please stop shouting in capitals (1/3)"}},
                      LinesCase{"caps_six_of_ten",
                                [](GuardSettings& s) { only(s, GuardRule::caps); },
                                at_once(1, "HELLO There"),
                                {}},
                      LinesCase{"caps_nine_letters",
                                [](GuardSettings& s) { only(s, GuardRule::caps); },
                                at_once(1, "LOL OMG WTF!!!"),
                                {}},
                      LinesCase{"caps_latin1_capitals",
                                [](GuardSettings& s) { only(s, GuardRule::caps); },
                                at_once(1, "\xC9T\xC9 \xC0 PARIS ET"),
                                {"Joe, please stop shouting in capitals (1/3)"}},
                      LinesCase{"long_line_past_its_length",
                                [](GuardSettings& s) { only(s, GuardRule::long_line); },
                                at_once(1, words(301)),
                                {"Joe, please stop sending long lines (1/3)"}},
                      LinesCase{"long_line_at_its_length",
                                [](GuardSettings& s) { only(s, GuardRule::long_line); },
                                at_once(1, words(300)),
                                {}},
                      LinesCase{"long_line_one_character_twenty_times",
                                [](GuardSettings& s) { only(s, GuardRule::long_line); },
                                at_once(1, "ok" + std::string(20, '!')),
                                {"Joe, please stop sending long lines (1/3)"}},
                      LinesCase{"long_line_nineteen_times",
                                [](GuardSettings& s) { only(s, GuardRule::long_line); },
                                at_once(1, "so" + std::string(18, 'o') + " good"),
                                {}},
                      LinesCase{"long_line_spaces_are_no_run",
                                [](GuardSettings& s) { only(s, GuardRule::long_line); },
                                at_once(1, "a" + std::string(40, ' ') + "b"),
                                {}}),
    [](const auto& info) { return std::string(info.param.label); });

class Rules : public test::GuardTest {};

// Walks one name up the default ladder: two warnings, a time ban of ten minutes, then a ban. The
// window starts again after each hit, so eighteen lines are three hits, at the sixth, twelfth and
// eighteenth.
TEST_F(Rules, each_hit_climbs_the_ladder_and_the_third_time_bans) {
    floods("Joe", 18);
    // The time ban is announced by the guard itself as soon as the eject is sent, unlike the plain
    // ban further down.
    EXPECT_EQ(said(), (Lines{"Joe, please stop flooding (1/3)", "Joe, please stop flooding (2/3)",
                             "Joe now banned for 10 mins for flooding"}));
    EXPECT_EQ(ejects(), Lines{"Joe time ban 10"});
    // The quoted text is the line that made the hit. The fixture numbers its chatter from x1, so
    // the sixth line reads x6. Another call to floods before this one would shift these numbers.
    EXPECT_EQ(rows(), (Lines{
                          "room guard | flood: warning (1/3) | Joe | \"x6\"",
                          "room guard | flood: warning (2/3) | Joe | \"x12\"",
                          "room guard | flood: time ban, 10 min (3/3), eject sent | Joe | \"x18\"",
                      }));
    // The fourth hit. The fixture's counter runs on from x19, so these lines are not alike with
    // the earlier ones and only flood is broken.
    floods("Joe", 6);
    EXPECT_EQ(ejects(), Lines{"Joe ban"});
    EXPECT_TRUE(said().empty()) << "a ban is announced when the service confirms it";
    // Past the ladder's last step, the last step again.
    floods("Joe", 6);
    EXPECT_EQ(ejects(), Lines{"Joe ban"});
    // Points go on rising past the 3 that the messages show. The outlet is told of each change, so
    // its copy has to agree with the ledger.
    EXPECT_EQ(guard.ledger().points("Joe"), 5);
    EXPECT_EQ(outlet.kept.at("Joe").points, 5);
}

// A rule's fixed action replaces the ladder for that rule alone, and its points decide how far one
// hit moves the name. Caps is given the first and flood the second, so each is seen apart from the
// other.
TEST_F(Rules, a_rule_of_its_own_action_and_points) {
    change([](GuardSettings& s) {
        s.caps.common.action = {.ladder = false, .fixed = Step::kick()};
        s.flood.common.points = 2;
    });
    // Eleven letters, all capitals: a hit on the first line. Kick comes at once, though the ladder
    // would only warn at one point.
    says("Ann", "STOP THAT NOW");
    EXPECT_EQ(ejects(), Lines{"Ann kick"});
    // A fixed action still counts in the ledger, so later hits on rules that use the ladder start
    // from here.
    EXPECT_EQ(guard.ledger().points("Ann"), 1);
    floods("Bob", 6);
    // One hit worth two points lands on the ladder's second step, which is still a warning.
    // Nothing was taken from the room before this, so it also shows that Ann's kick put no line
    // there.
    EXPECT_EQ(said(), Lines{"Bob, please stop flooding (2/3)"});
    floods("Bob", 6);
    EXPECT_EQ(ejects(), Lines{"Bob ban"}) << "4 points: the ladder's fourth step";
}

// Each line has a run of far more than twenty characters and far more than ten capitals, so it
// breaks two rules by itself, and saying it six times breaks others too. Were hits counted for
// each rule, the points would go well past six.
TEST_F(Rules, one_line_is_one_action_however_many_rules_it_breaks) {
    says("Joe", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 6);
    // Long line and caps from the first line on, flood at the sixth: one hit each line.
    EXPECT_EQ(guard.ledger().points("Joe"), 6);
    // Six points, one at a time: warnings at 1 and 2, a time ban at 3, and bans at 4, 5 and 6.
    EXPECT_EQ(ejects().size(), 4u);
}

TEST_F(Rules, an_eject_the_pause_lets_go_is_a_warning_still) {
    // The outlet's answer decides what the room hears. With let_go the guard warns in place of the
    // eject; with waiting it says nothing. In both cases the point counts and the history gets its
    // row.
    outlet.answer = GuardOutlet::EjectOutcome::let_go;
    // A fixed ban makes the very first hit ask for an eject, so the ladder's two warnings are not
    // needed to get there.
    change(
        [](GuardSettings& s) { s.flood.common.action = {.ladder = false, .fixed = Step::ban()}; });
    // floods returns its last line, which is the one that made the hit and so the one the row
    // quotes.
    const std::string first = floods("Joe", 6);
    EXPECT_EQ(said(), Lines{"Joe, please stop flooding (1/3)"});
    EXPECT_EQ(rows(), Lines{"room guard | flood: ban (1/3), let go: the ban pause holds ejects | "
                            "Joe | \"" +
                            first + "\""});
    outlet.answer = GuardOutlet::EjectOutcome::waiting;
    const std::string second = floods("Joe", 6);
    EXPECT_TRUE(said().empty());
    EXPECT_EQ(rows(), Lines{"room guard | flood: ban (2/3), eject waits for the ban pause | "
                            "Joe | \"" +
                            second + "\""});
}

// Twenty lines of fifteen capitals would break flood, repeat and caps for an ordinary name, so
// silence here covers all three.
TEST_F(Rules, immune_names_are_never_judged_and_ops_only_where_a_rule_says) {
    state.set_list(RoomList::imm, {"Safe One"});
    state.append_op("Boss");
    // The list has "Safe One" and the line comes from "safeone": names match without regard to
    // case or spaces.
    says("safeone", "FLOOD FLOOD FLOOD", 20);
    says("Boss", "FLOOD FLOOD FLOOD", 20);
    EXPECT_TRUE(said().empty());
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(guard.windows().find("Safe One"), nullptr) << "nothing kept of an immune name";

    // The switch belongs to one rule. After this, flood judges ops while the others go on leaving
    // them alone.
    change([](GuardSettings& s) { s.flood.common.ops_too = true; });
    floods("Boss", 6);
    EXPECT_EQ(said(), Lines{"Boss, please stop flooding (1/3)"});
    // Fourteen capitals would be a caps hit for anyone else. It is also a single line after the
    // flood window started again, so flood has nothing to say either.
    says("Boss", "HELLO THERE BOSS");
    EXPECT_TRUE(said().empty()) << "caps still leaves ops alone";
}

TEST_F(Rules, a_rule_switched_off_and_the_guard_switched_off_judge_nothing) {
    change([](GuardSettings& s) { s.flood.common.on = false; });
    // More than three floods' worth of lines, which do not look alike to the repeat rule, so only
    // flood could have acted on them.
    floods("Joe", 20);
    EXPECT_TRUE(said().empty());
    change([](GuardSettings& s) { s.enabled = false; });
    // With the guard on, this would be a hit for capitals on the first line and for repeating on
    // the third.
    says("Joe", "HELLO THERE EVERYBODY", 5);
    guard.joined("Ann");
    EXPECT_TRUE(said().empty());
    EXPECT_TRUE(rows().empty());
    // Joe's window was made while the guard was on and flood off: lines are kept even when the
    // rule is off. With the guard off, Ann's join makes no window.
    EXPECT_EQ(guard.windows().size(), 1u) << "only Joe, from before";
}

// A watching rule counts its own hits, so its rows climb the same steps as an acting rule would
// (1/3, 2/3, then the time ban), but that count stays out of the ledger and the outlet is not told
// of it.
TEST_F(Rules, a_watching_rule_reports_what_it_would_do_and_does_nothing) {
    change([](GuardSettings& s) { s.flood.common.watch = true; });
    floods("Joe", 18);
    EXPECT_TRUE(said().empty());
    EXPECT_TRUE(ejects().empty());
    EXPECT_EQ(rows(), (Lines{
                          "room guard, watching | flood: would warn (1/3) | Joe | \"x6\"",
                          "room guard, watching | flood: would warn (2/3) | Joe | \"x12\"",
                          "room guard, watching | flood: would time ban, 10 min (3/3) | Joe | "
                          "\"x18\"",
                      }));
    EXPECT_EQ(guard.ledger().points("Joe"), 0);
    EXPECT_TRUE(outlet.kept.empty()) << "what a watching rule counts is not kept";
}

TEST_F(Rules, a_watching_rule_counts_the_acting_rules_hits_and_they_act_still) {
    change([](GuardSettings& s) {
        // Repeat has to be off here, as the same line said six times would break it too.
        for (GuardRule r : kGuardRules)
            rule_common(s, r).on = r == GuardRule::flood || r == GuardRule::caps;
        s.flood.common.watch = true;
    });
    // Twelve capitals make each line a caps hit. The sixth line is also the flood, so that one
    // line is judged by a watching rule and an acting one.
    says("Ann", "SHOUTING HERE", 6);
    EXPECT_EQ(said(), (Lines{"Ann, please stop shouting in capitals (1/3)",
                             "Ann, please stop shouting in capitals (2/3)",
                             "Ann now banned for 10 mins for shouting in capitals"}));
    // The ejects are the time ban at three points and the bans at four, five and six. The bans put
    // no line in the room, which is why only three lines were said.
    EXPECT_EQ(ejects().size(), 4u);
    const Lines r = rows();
    ASSERT_EQ(r.size(), 7u);
    // The watching rule's row comes first. Its 6 is the five caps points Ann already had and the
    // one that flood would add.
    EXPECT_EQ(r[5], "room guard, watching | flood: would ban (6/3) | Ann | \"SHOUTING HERE\"");
    // The caps hit also makes six, not seven: what the watching rule counted does not move the
    // acting rule up the ladder.
    EXPECT_EQ(r[6], "room guard | caps: ban (6/3), eject sent | Ann | \"SHOUTING HERE\"");
}

TEST_F(Rules, points_are_forgotten_after_a_day_without_a_hit) {
    floods("Joe", 6);
    ASSERT_EQ(outlet.kept.count("Joe"), 1u);
    // Half a day, so the first point would run out in the middle of the next wait if the second
    // hit did not start the time again.
    ticks(12 * 3600);
    floods("Joe", 6);  // a hit starts the day again
    EXPECT_EQ(guard.ledger().points("Joe"), 2);
    // The time kept is in seconds on the guard's clock, which begins at 0 with the fixture: the
    // second hit came at 43200.
    EXPECT_EQ(outlet.kept.at("Joe"), (test::RecordingOutlet::Kept{2, 12 * 3600}));
    ticks(24 * 3600 - 1);
    // Points last until exactly 86400 seconds after the last hit; the next tick removes them all
    // at once, not one by one.
    EXPECT_EQ(guard.ledger().points("Joe"), 2);
    ticks(1);
    EXPECT_EQ(guard.ledger().points("Joe"), 0);
    // The outlet hears of this as a change to 0 points, and the fixture's outlet erases the name
    // on that.
    EXPECT_EQ(outlet.kept.count("Joe"), 0u) << "the store forgets it too";
    // Drops the two warnings from before, so that the check below sees only the new one.
    said();
    floods("Joe", 6);
    EXPECT_EQ(said(), Lines{"Joe, please stop flooding (1/3)"});
}

// Leaving starts a wait of sixty seconds before the name's window is dropped, and coming back
// calls it off. Without that wait a name could clear its count by leaving and joining again.
TEST_F(Rules, a_name_that_left_is_forgotten_once_its_lines_no_longer_count) {
    floods("Joe", 5);
    guard.left("Joe");
    ticks(59);
    guard.joined("Joe");  // back in time: his five lines still count...
    EXPECT_NE(guard.windows().find("Joe"), nullptr);
    // This is the sixtieth second since Joe left, when his window would have gone had he stayed
    // away.
    ticks(1);
    EXPECT_NE(guard.windows().find("Joe"), nullptr) << "...and he is in the room";
    guard.left("Ann");  // never seen: nothing to forget
    // The wait is counted from this leave, not from his last line, which is already sixty seconds
    // old; his window still stands 59 seconds later.
    guard.left("Joe");
    ticks(59);
    EXPECT_NE(guard.windows().find("Joe"), nullptr);
    ticks(1);
    EXPECT_EQ(guard.windows().find("Joe"), nullptr);
}

}  // namespace
}  // namespace tovi
