#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

#include "console/page_driving.h"
#include "qt_support/console_fixture.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

struct Column {
    const char* counter;
    const char* list;
    const char* add;
    const char* remove;
};
constexpr Column kAutoban{"lbl_autoban", "lst_autoban", "cmd_ab_add", "cmd_ab_remove"};
constexpr Column kWords{"lbl_wordban", "lst_words", "cmd_word_add", "cmd_word_remove"};
constexpr Column kImm{"lbl_imm", "lst_imm", "cmd_add_imm", "cmd_imm_remove"};

class AutoBanPageTest : public test::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        choose("Opt_AutoBan");
        probe(engine()).chat().clear();
    }
    std::string text(const char* name) { return find<QLabel>(name)->text().toStdString(); }
    std::vector<std::string> said() {
        std::vector<std::string> lines = queued();
        probe(engine()).chat().clear();
        return lines;
    }
    void add(const Column& c, const std::string& typed) {
        dialogs->inputs.push_back(typed);
        click(c.add);
    }
};

TEST_F(AutoBanPageTest, three_columns_with_their_counters_lists_and_buttons) {
    const struct {
        Column column;
        const char* counter_text;
        const char* accessible;
        const char* add_caption;
        const char* remove_caption;
    } cases[] = {
        {kAutoban, "AutoBan: 0", "AutoBan", "Add user", "Remove user"},
        {kWords, "Wordban: 0", "Wordban", "Add word", "Remove word"},
        {kImm, "Immune: 0", "Immune", "Add user", "Remove user"},
    };
    int last_x = -1;
    for (const auto& c : cases) {
        EXPECT_EQ(text(c.column.counter), c.counter_text);
        auto* list = find<QListView>(c.column.list);
        EXPECT_EQ(list->accessibleName(), c.accessible);
        EXPECT_TRUE(rows(c.column.list).empty());
        EXPECT_EQ(find<QAbstractButton>(c.column.add)->text(), c.add_caption);
        EXPECT_EQ(find<QAbstractButton>(c.column.remove)->text(), c.remove_caption);
        // Left to right; in each, the counter above the list and the buttons below.
        EXPECT_GT(list->x(), last_x);
        last_x = list->x();
        EXPECT_LT(find<QWidget>(c.column.counter)->y(), list->y());
        EXPECT_GT(find<QWidget>(c.column.add)->y(), list->y());
        EXPECT_GT(find<QWidget>(c.column.remove)->y(), find<QWidget>(c.column.add)->y());
    }
    // The columns, then what stands below them.
    EXPECT_EQ(test::tab_order(find<QWidget>("frm_autoban")),
              (std::vector<std::string>{"lst_autoban", "cmb_ab_mode", "cmd_ab_add",
                                        "cmd_ab_remove", "lst_words", "cmb_word_mode",
                                        "cmd_word_add", "cmd_word_remove", "lst_imm", "cmd_add_imm",
                                        "cmd_imm_remove", "lst_allow", "cmd_allow_add",
                                        "cmd_allow_remove", "chk_ab_fold", "chk_word_fold",
                                        "chk_entry_checks", "txt_test"}));
}

TEST_F(AutoBanPageTest, each_add_button_lists_the_entry_and_says_so_or_refuses_silently) {
    add(kAutoban, "a");
    add(kAutoban, "ab");
    add(kAutoban, "A B");
    add(kAutoban, "*bob");
    add(kWords, "no");
    add(kWords, "bad");
    add(kImm, "joesmith");
    add(kImm, "Joe Smith");
    add(kImm, "");  // cancelled
    EXPECT_EQ(rows("lst_autoban"), (std::vector<std::string>{"ab", "*bob"}));
    EXPECT_EQ(rows("lst_words"), std::vector<std::string>{"bad"});
    EXPECT_EQ(rows("lst_imm"), std::vector<std::string>{"joesmith"});
    EXPECT_EQ(text("lbl_autoban"), "AutoBan: 2");
    EXPECT_EQ(text("lbl_wordban"), "Wordban: 1");
    EXPECT_EQ(text("lbl_imm"), "Immune: 1");
    EXPECT_EQ(said(), (std::vector<std::string>{"ab added to autoban", "*bob added to autoban",
                                                "bad added to wordban", "joesmith now immune"}));
    EXPECT_EQ(dialogs->prompts().size(), 9u);
    EXPECT_EQ(dialogs->prompts()[4], "Wordban: Enter word to add to wordban");
    EXPECT_EQ(dialogs->prompts()[6], "Immune: Enter user to add to immune list");
    EXPECT_TRUE(dialogs->boxes().empty());
}

TEST_F(AutoBanPageTest, remove_takes_the_clicked_entry_and_selects_the_new_last_one) {
    run([this] { probe(engine()).state().set_list(RoomList::words, {"bad", "worse", "worst"}); });
    EXPECT_EQ(text("lbl_wordban"), "Wordban: 3");
    auto* words = find<QListView>("lst_words");

    click("cmd_word_remove");  // nothing selected
    EXPECT_EQ(rows("lst_words").size(), 3u);
    EXPECT_TRUE(said().empty());

    test::click_row(words, 1);
    click("cmd_word_remove");
    EXPECT_EQ(rows("lst_words"), (std::vector<std::string>{"bad", "worst"}));
    EXPECT_EQ(text("lbl_wordban"), "Wordban: 2");
    EXPECT_EQ(test::shown_selection(words), std::optional<int>(1));
    EXPECT_EQ(said(), std::vector<std::string>{"worse removed from wordban"});

    click("cmd_word_remove");
    click("cmd_word_remove");
    EXPECT_TRUE(rows("lst_words").empty());
    EXPECT_EQ(text("lbl_wordban"), "Wordban: 0");
    EXPECT_EQ(said(),
              (std::vector<std::string>{"worst removed from wordban", "bad removed from wordban"}));
}

TEST_F(AutoBanPageTest, each_list_keeps_its_own_selection_for_its_own_remove_button) {
    run([this] {
        probe(engine()).state().set_list(RoomList::autoban, {"*spam", "Bob"});
        probe(engine()).state().set_list(RoomList::imm, {"Ann", "Cy"});
    });
    test::click_row(find<QListView>("lst_autoban"), 0);
    test::click_row(find<QListView>("lst_imm"), 1);
    click("cmd_word_remove");
    click("cmd_ab_remove");
    click("cmd_imm_remove");
    EXPECT_EQ(rows("lst_autoban"), std::vector<std::string>{"Bob"});
    EXPECT_EQ(rows("lst_imm"), std::vector<std::string>{"Ann"});
    EXPECT_EQ(said(), (std::vector<std::string>{"*spam removed from autoban",
                                                "Cy removed from immune list"}));
}

TEST_F(AutoBanPageTest, commands_from_the_room_show_and_a_moved_selection_is_dropped) {
    run([this] {
        probe(engine()).state().append_op("Boss");
        probe(engine()).state().set_list(RoomList::imm, {"Ann", "Boss", "Bob"});
        for (const char* name : {"Boss", "Ann", "Bob"}) probe(engine()).state().add_user(name);
    });
    auto* imm = find<QListView>("lst_imm");
    test::click_row(imm, 2);
    // Ann's immunity is taken away from the room: Bob moves up, nothing is selected.
    run([this] { probe(engine()).commands().handle_chat_line("Boss", "unimm ann/"); });
    EXPECT_EQ(rows("lst_imm"), (std::vector<std::string>{"Boss", "Bob"}));
    EXPECT_EQ(text("lbl_imm"), "Immune: 2");
    EXPECT_EQ(test::shown_selection(imm), std::nullopt);
    said();
    click("cmd_imm_remove");
    EXPECT_EQ(rows("lst_imm"), (std::vector<std::string>{"Boss", "Bob"}));
    EXPECT_TRUE(said().empty());
    // Words and auto-ban entries added from the room.
    run([this] {
        probe(engine()).commands().handle_chat_line("Boss", "akw spam/");
        probe(engine()).commands().handle_chat_line("Boss", "ab *spam/");
    });
    EXPECT_EQ(rows("lst_words"), std::vector<std::string>{"spam"});
    EXPECT_EQ(text("lbl_wordban"), "Wordban: 1");
    EXPECT_EQ(rows("lst_autoban"), std::vector<std::string>{"*spam"});
    EXPECT_EQ(text("lbl_autoban"), "AutoBan: 1");
}


TEST_F(AutoBanPageTest, the_mode_chosen_goes_with_the_next_entry_and_its_row_shows_it) {
    auto* mode = find<QComboBox>("cmb_word_mode");
    ASSERT_EQ(mode->count(), 4);
    EXPECT_EQ(mode->itemText(0), "anywhere");
    EXPECT_EQ(mode->itemText(1), "whole word");
    EXPECT_EQ(mode->itemText(2), "starts with");
    EXPECT_EQ(mode->itemText(3), "ends with");
    EXPECT_EQ(mode->currentIndex(), 0);
    mode->setCurrentIndex(1);
    add(kWords, "ass");
    find<QComboBox>("cmb_ab_mode")->setCurrentIndex(2);
    add(kAutoban, "bob");
    EXPECT_EQ(rows("lst_words"), std::vector<std::string>{"ass  (whole word)"});
    EXPECT_EQ(rows("lst_autoban"), std::vector<std::string>{"bob  (starts with)"});
    EXPECT_EQ(engine().state().words().mode(0), MatchMode::whole_word);
    EXPECT_EQ(said(), (std::vector<std::string>{"ass added to wordban (whole word)",
                                                "bob added to autoban (starts with)"}));
    // The choice stays for the entries after.
    add(kWords, "hell");
    EXPECT_EQ(engine().state().words().mode(1), MatchMode::whole_word);
}

TEST_F(AutoBanPageTest, below_the_lists_the_allowed_words_the_switches_and_the_test_field) {
    run([this] {
        probe(engine()).state().set_list(RoomList::words, {"ass"}, {MatchMode::whole_word});
    });
    // The allowed words' own column.
    dialogs->inputs.push_back("classic");
    click("cmd_allow_add");
    EXPECT_EQ(rows("lst_allow"), std::vector<std::string>{"classic"});
    EXPECT_EQ(text("lbl_allow"), "Allowed: 1");
    EXPECT_EQ(said(), std::vector<std::string>{"classic added to allowed words"});

    // The switches show the core and change it.
    auto* fold = find<QCheckBox>("chk_word_fold");
    auto* checks = find<QCheckBox>("chk_entry_checks");
    EXPECT_TRUE(fold->isChecked());
    EXPECT_TRUE(find<QCheckBox>("chk_ab_fold")->isChecked());
    EXPECT_TRUE(checks->isChecked());

    // What the Test field says follows the typing and the switches.
    auto* field = find<QLineEdit>("txt_test");
    QTest::keyClicks(field, "you a$$");
    EXPECT_EQ(engine().list_editors().test_text(), "you a$$");
    EXPECT_EQ(text("lbl_test"), "ass (whole word, folded) would hit the line");
    fold->click();
    EXPECT_FALSE(engine().state().folds(RoomList::words));
    EXPECT_EQ(text("lbl_test"), "nothing would act");
    checks->click();
    EXPECT_FALSE(engine().state().entry_checks());
    run([this] { probe(engine()).state().set_folding(RoomList::words, true); });
    EXPECT_TRUE(fold->isChecked());
    EXPECT_EQ(text("lbl_test"), "ass (whole word, folded) would hit the line");
    EXPECT_TRUE(said().empty());
}

}  // namespace
}  // namespace tovi
