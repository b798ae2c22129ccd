// The lines a settings file may lack: an entry's match mode after it, the allowed
// words, the lists' folding and the entry checks. A file without them (every
// file of the earlier versions) loads as it always did and saves back byte for
// byte; one with them round-trips; a damaged one is refused by name, and costs
// nothing else of the file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings_fixture.h"
#include "support/engine_probe.h"

namespace tovi {
namespace {

using tovi::test::probe;

using test::snapshot;

class SettingsMatchLines : public test::SettingsFixture {
protected:
    // The program as a new installation starts it: the new behaviour on.
    void start_as_installed() {
        probe(engine).state().set_folding(RoomList::autoban, true);
        probe(engine).state().set_folding(RoomList::words, true);
        probe(engine).state().set_entry_checks(true);
        probe(engine).switches().set_eject_queue(true);
    }
    // The text of the box that names the refused lines, if the load showed one.
    std::string refused_box() {
        for (const auto& box : dialogs.boxes()) {
            if (box.text.starts_with("Some lines of the settings file were not loaded"))
                return box.text;
        }
        return "(none)";
    }
};

// A file such as the earlier versions wrote: every kind of line, lists and ops.
const std::string kEarlierFile =
    "\"d_ban:True\"\r\n\"d_unban:False\"\r\n\"d_imm:False\"\r\n\"d_unimm:False\"\r\n"
    "\"d_addword:False\"\r\n\"d_removeword:False\"\r\n\"d_abAdd:True\"\r\n"
    "\"d_abremove:False\"\r\n\"d_timeban:False\"\r\n\"d_kick:False\"\r\n"
    "\"imm:Ann\"\r\n\"ab:*spam\"\r\n\"ab:Bad Guy 7\"\r\n\"aw:ass\"\r\n\"aw:bad word\"\r\n"
    "\"g_ban:0\"\r\n\"g_unban:0\"\r\n\"g_imm:0\"\r\n\"g_unimm:0\"\r\n\"g_addword:0\"\r\n"
    "\"g_removeword:0\"\r\n\"g_abAdd:0\"\r\n\"g_abremove:0\"\r\n\"g_timeban:0\"\r\n"
    "\"g_kick:1\"\r\n\"g_chatsend:0\"\r\n\"g_autoban:0\"\r\n\"g_wordban:0\"\r\n"
    "\"op:Boss:False:False:False:False:False:False:False:False:False:False:False:False\"\r\n"
    "\"server:americaonline.aol.com\"\r\n\"serverport:5190\"\r\n\"bind:127.0.0.1\"\r\n"
    "\"bindport:5190\"\r\n\"font:Tahoma\"\r\n\"fontcolour:black\"\r\n\"pause:30\"\r\n"
    "\"chat:blah\"\r\n\"bustfull:1\"\r\n\"closejoin:0\"\r\n\"bustejected:0\"\r\n"
    "\"signjoin:1\"\r\n\"autoowner:0\"\r\n\"chatlog:0\"\r\n\"packetfilter:0\"\r\n";

TEST_F(SettingsMatchLines, a_file_of_the_earlier_versions_loads_as_ever_and_saves_back_byte_for_byte) {
    start_as_installed();
    write_file("earlier.aol", kEarlierFile);
    load("earlier.aol");
    EXPECT_EQ(refused_box(), "(none)");
    // Every entry "anywhere", nothing folded, no entry checks: the lists hit what
    // they always hit.
    const ModerationState& m = probe(engine).state();
    EXPECT_EQ(m.words().modes(), (std::vector<MatchMode>{MatchMode::anywhere, MatchMode::anywhere}));
    EXPECT_FALSE(m.folds(RoomList::autoban));
    EXPECT_FALSE(m.folds(RoomList::words));
    EXPECT_FALSE(m.entry_checks());
    EXPECT_FALSE(engine.switches().eject_queue());
    EXPECT_EQ(m.word_ban_match("what a classic"), "ass");
    EXPECT_EQ(m.word_ban_match("a$$"), std::nullopt);
    EXPECT_FALSE(m.auto_ban_match("B4d Guy 7"));
    EXPECT_FALSE(engine.settings().changed());

    save_as("again.aol");
    EXPECT_EQ(read_file(path("again.aol")), kEarlierFile);
}

TEST_F(SettingsMatchLines, modes_allowed_words_and_the_switches_round_trip) {
    probe(engine).state().set_list(RoomList::autoban, {"*spam", "bob", "Bad Guy 7"},
                            {MatchMode::anywhere, MatchMode::starts_with, MatchMode::anywhere});
    probe(engine).state().set_list(RoomList::words, {"ass", "hell", "spam"},
                            {MatchMode::whole_word, MatchMode::ends_with, MatchMode::anywhere});
    probe(engine).state().set_list(RoomList::allow, {"classic", "Scunthorpe"});
    probe(engine).state().set_folding(RoomList::words, true);
    probe(engine).state().set_entry_checks(true);
    save_as("modes.aol");
    const std::string saved = read_file(path("modes.aol"));
    // The new lines stand where they belong: a mode right after its entry, the
    // allowed words after the words, the switches at the end; only what is on.
    const std::string expected_middle =
        "\"ab:*spam\"\r\n\"ab:bob\"\r\n\"abmode:start\"\r\n\"ab:Bad Guy 7\"\r\n"
        "\"aw:ass\"\r\n\"awmode:word\"\r\n\"aw:hell\"\r\n\"awmode:end\"\r\n\"aw:spam\"\r\n"
        "\"allow:classic\"\r\n\"allow:Scunthorpe\"\r\n\"g_ban:0\"\r\n";
    EXPECT_NE(saved.find(expected_middle), std::string::npos) << saved;
    EXPECT_TRUE(saved.ends_with("\"packetfilter:0\"\r\n\"awfold:1\"\r\n\"entrychecks:1\"\r\n"))
        << saved;

    const test::Snapshot before = snapshot(engine);
    reset(Answer::Yes);
    probe(engine).state().set_folding(RoomList::words, false);
    probe(engine).state().set_entry_checks(false);
    probe(engine).state().set_folding(RoomList::autoban, true);  // the file turns it off
    load("modes.aol");
    EXPECT_EQ(refused_box(), "(none)");
    EXPECT_EQ(test::differences(before, snapshot(engine)), "");
    save_as("again.aol");
    EXPECT_EQ(read_file(path("again.aol")), saved);
}

TEST_F(SettingsMatchLines, a_damaged_value_is_refused_by_name_and_the_rest_is_read) {
    start_as_installed();
    write_file("damaged.aol",
               "\"aw:ass\"\r\n\"awmode:sideways\"\r\n"  // no such mode
               "\"aw:hell\"\r\n\"imm:Ann\"\r\n\"awmode:end\"\r\n"  // not right after its entry
               "\"abmode:word\"\r\n"                              // no entry before it
               "\"ab:bob\"\r\n\"abmode:start\"\r\n"               // good
               "\"abfold:2\"\r\n\"awfold:1\"\r\n\"entrychecks:yes\"\r\n"
               "\"allow:classic\"\r\n\"g_kick:1\"\r\n");
    load("damaged.aol");
    EXPECT_EQ(refused_box(),
              "Some lines of the settings file were not loaded: their values are not valid, and "
              "what they set was left as it was:\n"
              "\"awmode:sideways\"\n"
              "\"awmode:end\" (not right after the entry it belongs to)\n"
              "\"abmode:word\" (not right after the entry it belongs to)\n"
              "\"abfold:2\"\n"
              "\"entrychecks:yes\"");
    const ModerationState& m = probe(engine).state();
    EXPECT_EQ(m.words(), (std::vector<std::string>{"ass", "hell"}));
    EXPECT_EQ(m.words().modes(), (std::vector<MatchMode>{MatchMode::anywhere, MatchMode::anywhere}));
    EXPECT_EQ(m.auto_ban().modes(), std::vector<MatchMode>{MatchMode::starts_with});
    EXPECT_EQ(m.immune(), std::vector<std::string>{"Ann"});
    EXPECT_EQ(m.allowed(), std::vector<std::string>{"classic"});
    EXPECT_TRUE(m.disabled(Switch::kick));
    // A refused switch is left as it was, as every refused line leaves what it sets.
    EXPECT_TRUE(m.folds(RoomList::autoban));
    EXPECT_TRUE(m.folds(RoomList::words));
    EXPECT_TRUE(m.entry_checks());
    EXPECT_EQ(queued(), (std::vector<std::string>{"Kick disabled", "Tovi2 settings loaded"}));
}

TEST_F(SettingsMatchLines, a_flood_of_damaged_lines_is_named_a_few_and_counted) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "\"awmode:x" + std::to_string(i) + "\"\r\n";
    write_file("flood.aol", text);
    load("flood.aol");
    const std::string box = refused_box();
    EXPECT_NE(box.find("\"awmode:x9\""), std::string::npos) << box;
    EXPECT_EQ(box.find("\"awmode:x10\""), std::string::npos) << box;
    EXPECT_TRUE(box.ends_with("\n(and 990 more)")) << box;
}

TEST_F(SettingsMatchLines, loaded_twice_each_entry_keeps_its_own_mode) {
    write_file("one.aol", "\"aw:ass\"\r\n\"awmode:word\"\r\n\"aw:spam\"\r\n");
    load("one.aol");
    load("one.aol");
    EXPECT_EQ(probe(engine).state().words(), (std::vector<std::string>{"ass", "spam", "ass", "spam"}));
    EXPECT_EQ(probe(engine).state().words().modes(),
              (std::vector<MatchMode>{MatchMode::whole_word, MatchMode::anywhere,
                                      MatchMode::whole_word, MatchMode::anywhere}));
}

}  // namespace
}  // namespace tovi
