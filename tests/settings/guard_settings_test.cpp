// The room guard's lines of the settings file: written only when the guard is set
// otherwise than a new install has it, read each line alone, damaged values
// refused by name with nothing else lost.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

#include "settings/settings_fixture.h"
#include "support/engine_probe.h"

namespace tovi {
namespace {

using test::guard_text;
using test::listed;
using test::op_entry;
using test::probe;
using test::snapshot;
using Lines = std::vector<std::string>;

class GuardSettingsFile : public test::SettingsFixture {};

std::string guard_after(const std::function<void(GuardSettings&)>& change) {
    GuardSettings g;
    change(g);
    return guard_text(g);
}

std::vector<std::string> lines_of(const std::string& file) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < file.size();) {
        const std::size_t end = file.find("\r\n", at);
        out.push_back(file.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

// Whatever of the guard differs from a new install's, the guard's lines are
// written, whole; nothing of it, none at all.
TEST_F(GuardSettingsFile, its_lines_are_written_when_anything_of_it_differs) {
    reset(Answer::Yes);  // what every case below starts from
    save_as("new.aol");
    const std::string untouched = read_file(path("new.aol"));
    EXPECT_EQ(untouched.find("guard"), std::string::npos);
    const std::size_t today = lines_of(untouched).size();

    const struct {
        const char* label;
        std::function<void(Engine&)> change;
    } cases[] = {
        {"the guard on", [](Engine& e) { probe(e).guard_panel().set_enabled(true); }},
        {"a threshold",
         [](Engine& e) { probe(e).guard_panel().set_threshold(GuardThreshold::caps_letters, 12); }},
        {"a ladder step",
         [](Engine& e) { probe(e).guard_panel().set_ladder_step(0, Step::kick()); }},
        {"a default",
         [](Engine& e) { probe(e).state().set_default_withdrawn(OpPermission::warn, true); }},
        {"a switch", [](Engine& e) { probe(e).switches().set(Switch::pardon, true); }},
        {"an op's permission",
         [](Engine& e) {
             PermissionFlags f{};
             f[index_of(OpPermission::shield)] = true;
             probe(e).state().append_op("Joe", f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        reset(Answer::Yes);
        c.change(engine);
        save_as("changed.aol");
        const Lines lines = lines_of(read_file(path("changed.aol")));
        // One line per op more, for an op's.
        const std::size_t ops = engine.state().ops().size();
        ASSERT_EQ(lines.size(), today + ops + 18 + ops) << read_file(path("changed.aol"));
        EXPECT_EQ(lines[today + ops],
                  "\"guard:" + std::string(engine.guard().settings().enabled ? "1" : "0") + "\"");
        // Back to a new install's: none again.
        reset(Answer::Yes);
        save_as("back.aol");
        EXPECT_EQ(read_file(path("back.aol")), untouched);
    }
}

// A file of the format from before the guard loads as it always has: the guard
// is then as a new install has it (off), as such a file always left the program,
// and saved again the file is the same.
TEST_F(GuardSettingsFile, a_file_without_its_lines_turns_it_off_and_saves_as_before) {
    test::configure(engine, dialogs, test::without_the_guard(test::full_configuration()));
    save_as("today.aol");
    const std::string today = read_file(path("today.aol"));
    ASSERT_EQ(today.find("guard"), std::string::npos);

    // Into a program whose guard is on and set otherwise.
    reset(Answer::Yes);
    probe(engine).guard_panel().set_enabled(true);
    probe(engine).guard_panel().set_threshold(GuardThreshold::flood_lines, 9);
    probe(engine).switches().set(Switch::warn, true);
    queued();
    dialogs.boxes().clear();
    dialogs.answers.push_back(Answer::Yes);  // the packet filter's question
    load("today.aol");
    EXPECT_TRUE(engine.guard().settings() == GuardSettings{});
    EXPECT_FALSE(engine.state().disabled(Switch::warn));
    // Each change said as a click on it says it, once.
    const Lines said = queued();
    EXPECT_EQ(std::count(said.begin(), said.end(), "Room guard disabled"), 1);
    EXPECT_EQ(std::count(said.begin(), said.end(), "Warn enabled"), 1);
    EXPECT_EQ(box_titles(), (Lines{"Warning", "Tovi2"})) << "the filter's question and the load's";
    save_as("again.aol");
    EXPECT_EQ(read_file(path("again.aol")), today);
}

struct GuardLoadCase {
    const char* name;
    std::string file;
    std::vector<std::pair<std::string, std::string>> changes;  // from the state before
    Lines queued;                                              // before "Tovi2 settings loaded"
    Lines refused;  // the lines of the box that names them; none: no box
    std::function<void(Engine&)> before = nullptr;
};

void PrintTo(const GuardLoadCase& c, std::ostream* out) { *out << c.name; }

const std::string kRefusedIntro =
    "Some lines of the settings file were not loaded: their values are not valid, and what "
    "they set was left as it was:";

std::vector<GuardLoadCase> guard_load_cases() {
    return {
        {"the guard on, said as a click is",
         "\"guard:1\"\r\n",
         {{"room guard", guard_after([](GuardSettings& g) { g.enabled = true; })}},
         {"Room guard enabled"},
         {}},
        {"a rule's line sets every value of the rule",
         "\"guardflood:0:1:1:3:kick:12:20\"\r\n",
         {{"room guard", guard_after([](GuardSettings& g) {
               g.flood.common = {.on = false,
                                 .watch = true,
                                 .ops_too = true,
                                 .points = 3,
                                 .action = {.ladder = false, .fixed = Step::kick()}};
               g.flood.lines = 12;
               g.flood.seconds = 20;
           })}},
         {},
         {}},
        {"the ladder, the expiry, the word ban and the shield",
         "\"guardladder:kick:tban5\"\r\n\"guardexpiry:1\"\r\n\"guardwordban:10\"\r\n"
         "\"guardshield:0:120:ban\"\r\n",
         {{"room guard", guard_after([](GuardSettings& g) {
               g.ladder = {Step::kick(), Step::time_ban(5)};
               g.expiry_hours = 1;
               g.word_ban_points = 10;
               g.shield = {.on = false, .minutes = 120, .eject = Step::ban()};
           })}},
         {},
         {}},
        {"the commands' defaults and switches",
         "\"d_warn:True\"\r\n\"d_shield:false\"\r\n\"g_pardon:1\"\r\n",
         {{"d_warn", "True"}, {"dis_pardon", "1"}},
         {"Pardon disabled"},
         {}},
        {"an op's permissions on the line that follows the op lines",
         "\"op:Joe:False\"\r\n\"op:Joe:True\"\r\n\"guardop:Joe:True:False:False:False\"\r\n"
         "\"guardop:joe:False:False:False:True\"\r\n",
         {{"lst_ops", listed({op_entry("Old", "FFFFFFFFFFFF"), op_entry("Joe", "FTTTTTTTTTTT+TFFF"),
                              op_entry("Joe", "TTTTTTTTTTTT+FFFT")})},
          {"lbl_cur_ops", "Current Ops: 3"}},
         {},
         {},
         [](Engine& e) { probe(e).state().append_op("Old", {}); }},
        {"a damaged number is refused by name and the rest of its line taken",
         "\"guardflood:1:0:0:1:ladder:abc:20\"\r\n",
         {{"room guard", guard_after([](GuardSettings& g) { g.flood.seconds = 20; })}},
         {},
         {"guardflood lines: \"abc\" (a whole number from 2 to 30)"}},
        {"every kind of damaged value, each refused and the others taken",
         "\"guardrepeat:2:0:0:11:jump:3:101:30\"\r\n\"guardcaps:1:0\"\r\n"
         "\"guardladder:warn:jump:ban\"\r\n\"guardshield:1:10:warn\"\r\n\"guardexpiry:0\"\r\n"
         "\"guardwordban:-1\"\r\n\"d_warn:maybe\"\r\n\"g_warn:2\"\r\n\"guard:1\"\r\n",
         {{"room guard", guard_after([](GuardSettings& g) { g.enabled = true; })}},
         {"Room guard enabled"},
         {"guardrepeat on: \"2\" (0 or 1)",
          "guardrepeat points: \"11\" (a whole number from 1 to 10)",
          "guardrepeat action: \"jump\" (ladder, warn, kick, ban or tban and 1 to 800 minutes)",
          "guardrepeat percent: \"101\" (a whole number from 50 to 100)",
          "guardcaps ops: \"\" (0 or 1; it is missing)",
          "guardcaps points: \"\" (a whole number from 1 to 10; it is missing)",
          "guardcaps action: \"\" (ladder, warn, kick, ban or tban and 1 to 800 minutes; it is "
          "missing)",
          "guardcaps letters: \"\" (a whole number from 4 to 500; it is missing)",
          "guardcaps percent: \"\" (a whole number from 50 to 100; it is missing)",
          "guardladder step 2: \"jump\" (warn, kick, ban or tban and 1 to 800 minutes)",
          "(and 5 more)"}},
        {"a guardop line that names no op of the file at its place is refused",
         "\"op:Ann\"\r\n\"guardop:Bob:True:True:True:True\"\r\n\"guardop:Ann:True:True:True:"
         "True\"\r\n",
         {{"lst_ops", listed({op_entry("Ann", "TTTTTTTTTTTT")})},
          {"lbl_cur_ops", "Current Ops: 1"}},
         {},
         {"guardop name: \"Bob\" (the name of the op on the op line at its place)",
          "guardop name: \"Ann\" (the name of the op on the op line at its place)"}},
        {"a time ban's minutes are those of an op's time ban",
         "\"guardladder:tban800\"\r\n\"guardladder:tban801\"\r\n\"guardladder:tban0\"\r\n",
         {{"room guard", guard_after([](GuardSettings& g) { g.ladder = {Step::time_ban(800)}; })}},
         {},
         {"guardladder step 1: \"tban801\" (warn, kick, ban or tban and 1 to 800 minutes)",
          "guardladder step 1: \"tban0\" (warn, kick, ban or tban and 1 to 800 minutes)"}},
    };
}

class GuardLoadLine : public test::SettingsFixture,
                      public ::testing::WithParamInterface<GuardLoadCase> {};

TEST_P(GuardLoadLine, sets_what_it_names_and_refuses_by_name_what_does_not_read) {
    const GuardLoadCase& c = GetParam();
    if (c.before) c.before(engine);
    queued();
    const test::Snapshot expected = test::with(snapshot(engine), c.changes);

    probe(engine).settings().load_tovi2(write_file("case.aol", c.file));

    EXPECT_EQ(test::differences(expected, snapshot(engine)), "");
    Lines lines = c.queued;
    lines.push_back("Tovi2 settings loaded");
    EXPECT_EQ(queued(), lines);
    if (c.refused.empty()) {
        ASSERT_EQ(dialogs.boxes().size(), 1u);
        EXPECT_EQ(dialogs.boxes()[0].text, "Loaded settings file");
        return;
    }
    // The box that names what was refused first, then the load's own.
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Warning);
    std::string text = kRefusedIntro;
    for (const std::string& r : c.refused) text += "\n" + r;
    EXPECT_EQ(dialogs.boxes()[0].text, text);
    EXPECT_EQ(dialogs.boxes()[1].text, "Loaded settings file");
}

INSTANTIATE_TEST_SUITE_P(Cases, GuardLoadLine, ::testing::ValuesIn(guard_load_cases()),
                         [](const ::testing::TestParamInfo<GuardLoadCase>& info) {
                             return test::case_name(info.param.name);
                         });

// Each load's guardop lines are its own ops': a file loaded twice gives each of
// the four ops its own permissions.
TEST_F(GuardSettingsFile, a_file_loaded_twice_gives_each_op_its_own_guard_permissions) {
    write_file("twice.aol",
               "\"op:Joe:False\"\r\n\"op:Ann:False\"\r\n\"guardop:Joe:True:False:False:False\"\r\n"
               "\"guardop:Ann:False:True:False:False\"\r\n");
    load("twice.aol");
    load("twice.aol");
    ASSERT_EQ(engine.state().ops().size(), 4u);
    for (std::size_t i : {0u, 2u}) {
        EXPECT_TRUE(engine.state().permission_withdrawn(i, OpPermission::warn));
        EXPECT_FALSE(engine.state().permission_withdrawn(i, OpPermission::strikes));
    }
    for (std::size_t i : {1u, 3u}) {
        EXPECT_FALSE(engine.state().permission_withdrawn(i, OpPermission::warn));
        EXPECT_TRUE(engine.state().permission_withdrawn(i, OpPermission::strikes));
    }
}

}  // namespace
}  // namespace tovi
