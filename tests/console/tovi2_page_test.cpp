/*
 * Drives the settings page with clicks and keys and checks the result in three places: the
 * engine's state, the lines it queues for the chat and the widgets on the page. Changes made
 * directly in the engine are checked the other way round, by what the page then shows. File
 * choices and answers to questions are queued on the fake dialogs before the click that needs
 * them. Reading the chat lines also clears them, so each check covers only what was said since the
 * last one.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>

#include "console/page_driving.h"
#include "operator/switches.h"
#include "qt_support/console_fixture.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

// Three columns of five, each read top to bottom.
const char* const kColumns[3][5] = {
    {"dis_ban", "dis_unban", "dis_op", "dis_deop", "dis_chatsend"},
    {"dis_imm", "dis_unimm", "dis_addword", "dis_removeword", "dis_autoban"},
    {"dis_abadd", "dis_abremove", "dis_timeban", "dis_kick", "dis_wordban"},
};

// Opens the console on the page under test and adds a temporary folder, removed with the fixture,
// for the settings files the tests write and read.
class Tovi2PageTest : public test::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        choose("Opt_tovi2");
        // Drops whatever was queued while the console came up, so that the first said() of a test
        // holds only the test's own lines.
        probe(engine()).chat().clear();
    }
    // Takes the lines and empties the queue. A call whose result is ignored therefore serves to
    // forget the lines of the preparation.
    std::vector<std::string> said() {
        std::vector<std::string> lines = queued();
        probe(engine()).chat().clear();
        return lines;
    }
    // A string_view need not end in a null character, so it is copied into a string before c_str
    // is taken.
    QCheckBox* box(std::string_view name) { return find<QCheckBox>(std::string(name).c_str()); }
    std::string path(const char* name) { return folder.filePath(name).toStdString(); }
    // Opened without text mode, so the \r\n line ends reach the disk as written on every platform.
    // A failure to open ends only this helper; the test itself goes on.
    void write(const char* name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that is missing or can't be opened reads as empty, so a check for its contents fails
    // plainly.
    QByteArray read(const char* name) {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
};

TEST_F(Tovi2PageTest, buttons_on_the_left_switches_in_three_columns_of_five_and_the_engine_status) {
    const std::pair<const char*, const char*> buttons[] = {
        {"cmd_save_settings", "Save Current settings"},
        {"cmd_load_settings", "Select settings file to load"},
        {"cmd_nirel3_load", "Load nirel3 settings2 file"},
        {"cmd_reset_settings", "Reset all settings to default"},
    };
    // Starts below zero so that a first button at the very top, with y 0, still passes.
    int last_y = -1;
    for (const auto& [name, caption] : buttons) {
        auto* b = find<QAbstractButton>(name);
        EXPECT_EQ(b->text(), caption);
        EXPECT_GT(b->y(), last_y) << "one column, in this order";
        last_y = b->y();
        EXPECT_LT(b->x(), find<QWidget>("dis_imm")->x());
    }
    EXPECT_EQ(find<QLabel>("Label21")->text(),
              "Help: -Check a feature to disable it for all users");
    EXPECT_EQ(find<QLabel>("Label19")->text(), "Tovi Status:");
    EXPECT_EQ(find<QAbstractButton>("Opt_tovi_on")->text(), "Enabled");
    EXPECT_EQ(find<QAbstractButton>("Opt_Tovi_off")->text(), "Disabled");
    for (const SwitchInfo& info : switch_table()) {
        if (guard_switch(info.id)) continue;  // on the "Room Guard" page
        EXPECT_EQ(box(info.object_name)->text().toStdString(), info.caption);
        EXPECT_FALSE(box(info.object_name)->isChecked());
    }
    // Comparing neighbours is enough to fix the whole grid. dis_unban must share its x with
    // dis_ban and lie below it; dis_imm must lie to the right of dis_ban.
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 5; ++r) {
            QCheckBox* here = box(kColumns[c][r]);
            if (r > 0) {
                EXPECT_EQ(here->x(), box(kColumns[c][r - 1])->x()) << kColumns[c][r];
                EXPECT_GT(here->y(), box(kColumns[c][r - 1])->y()) << kColumns[c][r];
            }
            if (c > 0) {
                EXPECT_GT(here->x(), box(kColumns[c - 1][r])->x()) << kColumns[c][r];
            }
        }
    }
    // dis_chatsend ends the first column, so the engine options come below that column.
    EXPECT_GT(find<QWidget>("Opt_tovi_on")->y(), box("dis_chatsend")->y());
    EXPECT_TRUE(find<QRadioButton>("Opt_tovi_on")->isChecked());
    EXPECT_FALSE(find<QRadioButton>("Opt_Tovi_off")->isChecked());

    // The expected chain has 21 names: four buttons, fifteen switches column by column, then the
    // two engine options.
    std::vector<std::string> order{"cmd_save_settings", "cmd_load_settings", "cmd_nirel3_load",
                                   "cmd_reset_settings"};
    for (const auto& column : kColumns)
        order.insert(order.end(), std::begin(column), std::end(column));
    order.push_back("Opt_tovi_on");
    order.push_back("Opt_Tovi_off");
    std::vector<std::string> tabbed = test::tab_order(find<QWidget>("frm_tovi2"));
    // Tab enters an exclusive group at its chosen option only; both are in the chain.
    EXPECT_EQ(tabbed, order);
}

TEST_F(Tovi2PageTest, each_switch_says_its_line_when_clicked_on_and_off) {
    for (const SwitchInfo& info : switch_table()) {
        // chatsend is left out because turning it on empties the queue, so there would be no line
        // to compare; it has its own test.
        if (info.id == Switch::chatsend || guard_switch(info.id)) continue;
        SCOPED_TRACE(std::string(info.object_name));
        click(std::string(info.object_name).c_str());
        // A checked box means the feature is off, so the first click disables it and the second
        // enables it again.
        EXPECT_TRUE(engine().state().disabled(info.id));
        EXPECT_TRUE(box(info.object_name)->isChecked());
        EXPECT_EQ(said(), std::vector<std::string>{std::string(info.disabled_line)});
        click(std::string(info.object_name).c_str());
        EXPECT_FALSE(engine().state().disabled(info.id));
        EXPECT_EQ(said(), std::vector<std::string>{std::string(info.enabled_line)});
    }
    // The loop compares the page only with the table itself; this pins one wording of the table to
    // a fixed text.
    EXPECT_EQ(switch_info(Switch::abadd).disabled_line, "AB disabled");
}

TEST_F(Tovi2PageTest, chatsend_empties_the_queue_and_space_toggles_a_switch) {
    // Something has to be waiting in the queue, or the empty queue after the switch would prove
    // nothing.
    run([this] { probe(engine()).chat().queue_chat_line("pending"); });
    auto* chatsend = box("dis_chatsend");
    chatsend->setFocus();
    QTest::keyClick(chatsend, Qt::Key_Space);
    EXPECT_TRUE(engine().state().disabled(Switch::chatsend));
    // Both the pending line and any line about the switch itself are gone; only turning it back on
    // is announced.
    EXPECT_TRUE(said().empty());
    QTest::keyClick(chatsend, Qt::Key_Space);
    EXPECT_FALSE(engine().state().disabled(Switch::chatsend));
    EXPECT_EQ(said(), std::vector<std::string>{"Chatsend enabled"});
}

TEST_F(Tovi2PageTest, the_engine_options_switch_moderation_off_and_on) {
    auto* on = find<QRadioButton>("Opt_tovi_on");
    auto* off = find<QRadioButton>("Opt_Tovi_off");
    click("Opt_tovi_on");  // already chosen
    EXPECT_TRUE(said().empty());
    click("Opt_Tovi_off");
    EXPECT_FALSE(engine().state().engine_enabled());
    EXPECT_TRUE(off->isChecked());
    EXPECT_FALSE(on->isChecked());
    EXPECT_EQ(said(), std::vector<std::string>{"Tovi Disabled"});
    // Choosing the option that is already chosen changes nothing and must not be announced a
    // second time.
    click("Opt_Tovi_off");
    EXPECT_TRUE(said().empty());
    // The arrow keys move between the two and choose, as clicks do.
    off->setFocus();
    QTest::keyClick(off, Qt::Key_Left);
    EXPECT_TRUE(engine().state().engine_enabled());
    EXPECT_TRUE(on->isChecked());
    EXPECT_EQ(said(), std::vector<std::string>{"Tovi Enabled"});
}

TEST_F(Tovi2PageTest, switches_changed_elsewhere_show_on_the_page) {
    // Set in the engine without touching a widget, so the page can only be right if it follows the
    // engine's changes.
    run([this] {
        probe(engine()).switches().set(Switch::kick, true);
        probe(engine()).switches().set_engine(false);
    });
    EXPECT_TRUE(box("dis_kick")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("Opt_Tovi_off")->isChecked());
    EXPECT_FALSE(find<QRadioButton>("Opt_tovi_on")->isChecked());
    run([this] {
        probe(engine()).switches().set(Switch::kick, false);
        probe(engine()).switches().set_engine(true);
    });
    EXPECT_FALSE(box("dis_kick")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("Opt_tovi_on")->isChecked());
    EXPECT_FALSE(find<QRadioButton>("Opt_Tovi_off")->isChecked());
    // Nothing was read in between, so this covers both blocks: one line for each of the four
    // changes, in the order they were made.
    EXPECT_EQ(said(), (std::vector<std::string>{"Kick disabled", "Tovi Disabled", "Kick enabled",
                                                "Tovi Enabled"}));
}

TEST_F(Tovi2PageTest, save_writes_the_chosen_file_and_a_cancel_writes_nothing) {
    click("dis_ban");
    run([this] { probe(engine()).state().append_op("Joe", {}); });
    // An empty entry is a file dialog that was cancelled.
    dialogs->files.push_back(std::nullopt);
    click("cmd_save_settings");
    EXPECT_TRUE(QDir(folder.path()).isEmpty());

    // Chosen without an extension, yet read back below as room.aol: saving adds it.
    dialogs->files.push_back(path("room"));
    click("cmd_save_settings");
    const QByteArray text = read("room.aol");
    EXPECT_TRUE(text.contains("\"g_ban:1\"\r\n")) << text.toStdString();
    // Joe was added with an empty second argument, and the saved line still spells out every flag
    // as False.
    EXPECT_TRUE(
        text.contains("\"op:Joe:False:False:False:False:False:False:False:False:False:False:"
                      "False:False\"\r\n"));
    // The cancelled dialog counts as a request too, so the one that led to the saved file is at
    // index 1.
    EXPECT_EQ(dialogs->file_requests().size(), 2u);
    EXPECT_EQ(dialogs->file_requests()[1].default_extension, "aol");
}

TEST_F(Tovi2PageTest, load_reads_the_chosen_file_and_the_page_shows_what_it_set) {
    // g_ban:0 asks for what is already so, which is why no line about Ban is expected below. The
    // op comes without any flags and is still taken.
    write("mine.aol", "\"g_kick:1\"\r\n\"g_ban:0\"\r\n\"op:Ann\"\r\n\"aw:spam\"\r\n");
    dialogs->files.push_back(std::nullopt);
    click("cmd_load_settings");
    EXPECT_TRUE(said().empty());
    EXPECT_TRUE(dialogs->boxes().empty());

    dialogs->files.push_back(path("mine.aol"));
    click("cmd_load_settings");
    EXPECT_TRUE(box("dis_kick")->isChecked());
    EXPECT_FALSE(box("dis_ban")->isChecked());
    EXPECT_EQ(said(), (std::vector<std::string>{"Kick disabled", "Tovi2 settings loaded"}));
    ASSERT_EQ(dialogs->boxes().size(), 1u);
    EXPECT_EQ(dialogs->boxes()[0].text, "Loaded settings file");
    // The lists behind the other pages grew too.
    choose("opt_ops");
    EXPECT_EQ(rows("lst_ops"), std::vector<std::string>{"Ann"});
    EXPECT_EQ(find<QLabel>("lbl_cur_ops")->text(), "Current Ops: 1");
    choose("Opt_AutoBan");
    EXPECT_EQ(rows("lst_words"), std::vector<std::string>{"spam"});
    EXPECT_EQ(find<QLabel>("lbl_wordban")->text(), "Wordban: 1");
}

TEST_F(Tovi2PageTest, reset_asks_first_and_unchecks_the_switches_it_owns) {
    click("dis_ban");
    // Clicked last, because turning chatsend on empties the queue.
    click("dis_chatsend");
    said();
    dialogs->answers.push_back(Answer::No);
    click("cmd_reset_settings");
    EXPECT_TRUE(box("dis_ban")->isChecked());
    EXPECT_TRUE(said().empty());

    dialogs->answers.push_back(Answer::Yes);
    click("cmd_reset_settings");
    EXPECT_FALSE(box("dis_ban")->isChecked());
    // Reset leaves chatsend as it was, and so Ban is the only switch it announces.
    EXPECT_TRUE(box("dis_chatsend")->isChecked());
    EXPECT_EQ(said(), std::vector<std::string>{"Ban enabled"});
    // One question for each click, the refused one included; the reset itself adds no box of its
    // own.
    ASSERT_EQ(dialogs->boxes().size(), 2u);
    EXPECT_EQ(dialogs->boxes()[0].title, "Tovi2");
    EXPECT_EQ(dialogs->boxes()[0].buttons, Buttons::YesNo);
}

TEST_F(Tovi2PageTest, the_nirel3_import_appends_the_four_lists) {
    // Here abw holds the banned words, abn the banned names, and aw is skipped, although aw is the
    // key for words in a Tovi2 file. The lines also come without quotes.
    write("settings2", "op:Joe\r\nabw:spam\r\nabn:Bob\r\nimm:Ann\r\naw:ignored\r\n");
    dialogs->files.push_back(std::nullopt);
    click("cmd_nirel3_load");
    EXPECT_TRUE(said().empty());

    dialogs->files.push_back(path("settings2"));
    click("cmd_nirel3_load");
    EXPECT_EQ(said(), std::vector<std::string>{"Nirel3 settings loaded"});
    // Only the import that went through reports in a box; the cancelled one showed none.
    ASSERT_EQ(dialogs->boxes().size(), 1u);
    EXPECT_EQ(dialogs->boxes()[0].text, "ops,imm,aw and ab loaded from nirel3 settings file");
    choose("Opt_AutoBan");
    EXPECT_EQ(rows("lst_words"), std::vector<std::string>{"spam"});
    EXPECT_EQ(rows("lst_autoban"), std::vector<std::string>{"Bob"});
    EXPECT_EQ(rows("lst_imm"), std::vector<std::string>{"Ann"});
    choose("opt_ops");
    EXPECT_EQ(rows("lst_ops"), std::vector<std::string>{"Joe"});
}

}  // namespace
}  // namespace tovi
