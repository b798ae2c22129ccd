#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings_fixture.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

using SettingsReset = test::SettingsFixture;
using test::listed;
using test::snapshot;

// Every value the reset sets, away from its reset value, and every value it must
// leave alone, away from its start-up value.
void change_everything(Engine& e, test::FakeDialogs& dialogs) {
    test::configure(e, dialogs, test::full_configuration());
    ModerationState& m = probe(e).state();
    m.set_engine_enabled(false);
    m.add_user("Someone");
    m.add_banned("Banned Guy", EjectKind::ban);
    m.set_folding(RoomList::autoban, false);
    m.set_folding(RoomList::words, false);
    m.set_entry_checks(false);
    probe(e).room().set_show_chat_text(true);
    probe(e).pause().set_length(77);
    dialogs.boxes().clear();
    probe(e).chat().clear();
    probe(e).chat().queue_chat_line("pending");
}

TEST_F(SettingsReset, answered_no_changes_nothing) {
    change_everything(engine, dialogs);
    const test::Snapshot before = snapshot(engine);
    reset(Answer::No);
    EXPECT_EQ(test::differences(before, snapshot(engine)), "");
    EXPECT_EQ(queued(), std::vector<std::string>{"pending"});
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    const auto& box = dialogs.boxes()[0];
    EXPECT_EQ(box.text,
              "Are you sure you want to reset setttings? Current unsaved settings will be lost.");
    EXPECT_EQ(box.title, "Tovi2");
    EXPECT_EQ(box.icon, Icon::Question);
    EXPECT_EQ(box.buttons, Buttons::YesNo);
}

TEST_F(SettingsReset, answered_yes_sets_every_reset_value_and_leaves_the_rest) {
    const std::string new_install = snapshot(engine).at("room guard");
    change_everything(engine, dialogs);
    const test::Snapshot before = snapshot(engine);
    reset(Answer::Yes);

    const test::Snapshot expected = test::with(before, {
                                                           {"d_ban", "False"},
                                                           {"d_unban", "False"},
                                                           {"d_imm", "False"},
                                                           {"d_unimm", "False"},
                                                           {"d_addword", "False"},
                                                           {"d_removeword", "False"},
                                                           {"d_abAdd", "False"},
                                                           {"d_abremove", "False"},
                                                           {"d_timeban", "False"},
                                                           {"d_kick", "False"},
                                                           {"lst_imm", ""},
                                                           {"lst_autoban", ""},
                                                           {"lst_words", ""},
                                                           {"lst_ops", ""},
                                                           {"lbl_cur_ops", "Current Ops: 0"},
                                                           {"lbl_autoban", "AutoBan: 0"},
                                                           {"lbl_wordban", "Wordban: 0"},
                                                           {"lbl_imm", "Immune: 0"},
                                                           {"ab_modes", ""},
                                                           {"aw_modes", ""},
                                                           {"lst_allow", ""},
                                                           {"lbl_allow", "Allowed: 0"},
                                                           {"dis_ban", "0"},
                                                           {"dis_unban", "0"},
                                                           {"dis_imm", "0"},
                                                           {"dis_unimm", "0"},
                                                           {"dis_addword", "0"},
                                                           {"dis_removeword", "0"},
                                                           {"dis_abadd", "0"},
                                                           {"dis_abremove", "0"},
                                                           {"dis_timeban", "0"},
                                                           {"dis_kick", "0"},
                                                           {"dis_warn", "0"},
                                                           {"dis_strikes", "0"},
                                                           {"dis_pardon", "0"},
                                                           {"dis_shield", "0"},
                                                           {"d_warn", "False"},
                                                           {"d_strikes", "False"},
                                                           {"d_pardon", "False"},
                                                           {"d_shield", "False"},
                                                           {"room guard", new_install},
                                                           {"txt_server", "americaonline.aol.com"},
                                                           {"txt_Server_port", "5190"},
                                                           {"txt_bind", "127.0.0.1"},
                                                           {"txt_bindport", "5190"},
                                                           {"cmb_fonts", "Tahoma"},
                                                           {"cmb_colours", "black"},
                                                           {"txt_banpause", "30"},
                                                           {"txt_chatname", "blah"},
                                                           {"chk_full_join", "1"},
                                                           {"chk_autoclosejoin", "0"},
                                                           {"chk_bustejected", "0"},
                                                           {"chk_signjoin", "1"},
                                                           {"chk_autoowner", "0"},
                                                           {"chk_chatlog", "0"},
                                                           {"chk_packet", "0"},
                                                           // as a new install starts
                                                           {"chk_eject_queue", "1"},
                                                           {"chk_ab_fold", "1"},
                                                           {"chk_word_fold", "1"},
                                                           {"chk_entry_checks", "1"},
                                                       });
    // Left alone: d_op, d_deop, dis_op, dis_deop, dis_chatsend, dis_autoban,
    // dis_wordban, toviEnabled, Chk_showchattext, int_ban_pause, the roster and
    // the banned list (all still as change_everything left them).
    EXPECT_EQ(test::differences(expected, snapshot(engine)), "");
    EXPECT_EQ(before.at("d_op"), "True");
    EXPECT_EQ(before.at("dis_chatsend"), "1");
    EXPECT_EQ(before.at("chk_word_fold"), "0");
    EXPECT_EQ(before.at("int_ban_pause"), "77");
    EXPECT_EQ(before.at("lst_users"), listed({"Someone"}));

    // The queue keeps its line; each switch that was checked says it is back, in
    // the order of the reset; the packet filter says nothing and asks nothing.
    EXPECT_EQ(queued(),
              (std::vector<std::string>{"pending", "Ban enabled", "Unban enabled", "Imm enabled",
                                        "Unimm enabled", "Add word enabled", "Remove word enabled",
                                        "AB enabled", "AB remove enabled", "Time ban enabled",
                                        "Kick enabled", "Room guard disabled", "Warn enabled",
                                        "Strikes enabled", "Pardon enabled",
                                        "Shield off enabled"}));
    EXPECT_EQ(box_titles(), std::vector<std::string>{"Tovi2"});
}

TEST_F(SettingsReset, only_the_switches_that_were_checked_speak) {
    probe(engine).switches().set(Switch::ban, true);
    probe(engine).switches().set(Switch::chatsend, true);
    queued();
    reset(Answer::Yes);
    EXPECT_FALSE(engine.state().disabled(Switch::ban));
    EXPECT_TRUE(engine.state().disabled(Switch::chatsend));
    EXPECT_EQ(queued(), std::vector<std::string>{"Ban enabled"});
}

TEST_F(SettingsReset, without_tahoma_the_font_stays) {
    probe(engine).style().set_fonts({"Arial", "Courier", "tahoma"});
    probe(engine).style().choose_font(1);
    probe(engine).style().choose_colour(2);
    reset(Answer::Yes);
    EXPECT_EQ(engine.style().font(), "Courier");
    EXPECT_EQ(engine.style().colour(), "black");

    probe(engine).style().set_fonts({"Tahoma", "Arial", "Tahoma"});
    probe(engine).style().choose_font(1);
    reset(Answer::Yes);
    EXPECT_EQ(engine.style().font_index(), 0u);
}

TEST_F(SettingsReset, touches_no_connection) {
    change_everything(engine, dialogs);
    link.listens.clear();
    link.closes.clear();
    reset(Answer::Yes);
    EXPECT_TRUE(link.listens.empty());
    EXPECT_TRUE(link.closes.empty());
    EXPECT_TRUE(link.client_connected);
    EXPECT_TRUE(link.server_connected);
}

}  // namespace
}  // namespace tovi
