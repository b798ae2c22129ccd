#include <gtest/gtest.h>

#include <QLabel>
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
    EXPECT_EQ(test::tab_order(find<QWidget>("frm_autoban")),
              (std::vector<std::string>{"lst_autoban", "cmd_ab_add", "cmd_ab_remove", "lst_words",
                                        "cmd_word_add", "cmd_word_remove", "lst_imm", "cmd_add_imm",
                                        "cmd_imm_remove"}));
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

}  // namespace
}  // namespace tovi
