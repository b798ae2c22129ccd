#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings_fixture.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

using Nirel3Import = test::SettingsFixture;
using test::listed;
using test::op_entry;
using test::snapshot;

constexpr const char* kImported = "Nirel3 settings loaded";

TEST_F(Nirel3Import, takes_ops_immune_words_and_autoban_and_nothing_else) {
    // Every default set: an imported op may still use everything.
    PermissionFlags all;
    all.fill(true);
    probe(engine).state().set_defaults(all);
    probe(engine).state().set_list(RoomList::imm, {"Old"});
    const test::Snapshot before = snapshot(engine);
    write_file("settings2",
               "\"op:Joe:True:True\"\r\n"
               "op:Ann Lee\r\n"
               "\"op:Joe\"\r\n"
               "\"imm:Bob\"\r\n"
               "\"abw:spam\"\r\n"
               "\"abn:spam\"\r\n"
               "\"abn:*troll:x\"\r\n"
               // The own file's keys and that program's own keys change nothing.
               "\"aw:word\"\r\n\"ab:name\"\r\n\"d_ban:False\"\r\n\"g_ban:1\"\r\n\"chat:x\"\r\n"
               "\"uop:a\"\r\n\"uim:a\"\r\n\"ubn:a\"\r\n\"abv:a\"\r\n\"cso:a\"\r\n\"ubw:a\"\r\n"
               "\"cm0:1\"\r\n\"cm3:1\"\r\n\"cm11:1\"\r\n\"pause:10\"\r\n\"tsl:1\"\r\n\"tns:1\"\r\n"
               "\"log:1\"\r\n\"Op:Caps\"\r\n\"op\"\r\n\"abw\"\r\n\r\n");
    import("settings2");

    const std::string allowed = "FFFFFFFFFFFF";
    const test::Snapshot expected = test::with(
        before, {
                    {"lst_ops", listed({op_entry("Joe", allowed), op_entry("Ann Lee", allowed),
                                        op_entry("Joe", allowed)})},
                    {"lbl_cur_ops", "Current Ops: 3"},
                    {"lst_imm", listed({"Old", "Bob"})},
                    {"lbl_imm", "Immune: 2"},
                    {"lst_words", listed({"spam"})},
                    {"lbl_wordban", "Wordban: 1"},
                    {"lst_autoban", listed({"spam", "*troll"})},
                    {"lbl_autoban", "AutoBan: 2"},
                });
    EXPECT_EQ(test::differences(expected, snapshot(engine)), "");
    EXPECT_EQ(queued(), std::vector<std::string>{kImported});
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].text, "ops,imm,aw and ab loaded from nirel3 settings file");
    EXPECT_EQ(dialogs.boxes()[0].title, "Tovi2");
    EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Information);
    EXPECT_EQ(dialogs.boxes()[0].buttons, Buttons::Ok);
}

TEST_F(Nirel3Import, twice_imports_twice) {
    write_file("settings2", "\"op:Joe\"\r\n\"imm:Bob\"\r\n\"abw:w\"\r\n\"abn:n\"\r\n");
    import("settings2");
    import("settings2");
    EXPECT_EQ(engine.state().ops().size(), 2u);
    EXPECT_EQ(engine.state().immune(), (std::vector<std::string>{"Bob", "Bob"}));
    EXPECT_EQ(engine.state().words(), (std::vector<std::string>{"w", "w"}));
    EXPECT_EQ(engine.state().auto_ban(), (std::vector<std::string>{"n", "n"}));
    EXPECT_EQ(queued(), (std::vector<std::string>{kImported, kImported}));
}

TEST_F(Nirel3Import, an_empty_file_still_says_so) {
    const test::Snapshot before = snapshot(engine);
    write_file("settings2", "");
    import("settings2");
    EXPECT_EQ(test::differences(before, snapshot(engine)), "");
    EXPECT_EQ(queued(), std::vector<std::string>{kImported});
    EXPECT_EQ(box_titles(), std::vector<std::string>{"Tovi2"});
}

TEST_F(Nirel3Import, its_dialog_shares_the_remembered_name) {
    write_file("settings2", "");
    probe(engine).settings().set_last_file_name("/somewhere/before.aol");
    import("settings2");
    ASSERT_EQ(dialogs.file_requests().size(), 1u);
    const FileDialogRequest& r = dialogs.file_requests()[0];
    EXPECT_EQ(r.folder, dir.string());
    EXPECT_EQ(r.filter, "Nirel3 settings2 file (settings2)|settings2|All Files (*.*)|*.*");
    EXPECT_EQ(r.proposed_name, "/somewhere/before.aol");
    EXPECT_EQ(r.default_extension, "");
    EXPECT_EQ(engine.settings().last_file_name(), path("settings2"));
}

}  // namespace
}  // namespace tovi
