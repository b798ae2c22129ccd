#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include "console/field_typing.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

using Lines = std::vector<std::string>;

class ChatPageTest : public test::FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        choose("Opt_chat");
        msg = find<QLineEdit>("txt_msg");
    }
    bool shown(const char* name) { return find<QWidget>(name)->isVisible(); }
    QLineEdit* msg = nullptr;
};

// The queue drains one line per 600 ms tick; each check runs well within a tick.
TEST_F(ChatPageTest, send_and_enter_queue_the_message_and_empty_the_field) {
    msg->setFocus();
    QTest::keyClicks(msg, "hello room");
    click("cmd_send");
    EXPECT_EQ(queued(), Lines{"hello room"});
    EXPECT_EQ(msg->text(), "");
    EXPECT_EQ(engine().chat_panel().message(), "");
    EXPECT_EQ(focus(), msg);

    QTest::keyClicks(msg, "again");
    QTest::keyClick(msg, Qt::Key_Return);
    QTest::keyClick(msg, Qt::Key_Enter);  // the keypad's, on an empty field
    EXPECT_EQ(queued(), (Lines{"hello room", "again", ""}));
    EXPECT_EQ(msg->text(), "");
    EXPECT_EQ(focus(), msg);
}

TEST_F(ChatPageTest, the_room_view_keeps_the_six_newest_lines_with_the_caret_at_the_end) {
    auto* room = find<QTextEdit>("txt_room");
    EXPECT_TRUE(room->isReadOnly());
    for (int i = 1; i <= 6; ++i)
        run([&] { probe(engine()).room().append("line " + std::to_string(i) + "\r\n"); });
    EXPECT_EQ(room->toPlainText(), "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\n");
    run([&] { probe(engine()).room().append("line 7\r\n"); });
    EXPECT_EQ(room->toPlainText(), "line 2\nline 3\nline 4\nline 5\nline 6\nline 7\n");
    EXPECT_TRUE(room->textCursor().atEnd());
}

// Lines typed by strangers are shown as they were typed, never read as markup.
TEST_F(ChatPageTest, the_room_view_shows_markup_as_text) {
    run([&] { probe(engine()).room().append("Joe: <b>bold</b> <img src=x>\r\n"); });
    EXPECT_EQ(find<QTextEdit>("txt_room")->toPlainText(), "Joe: <b>bold</b> <img src=x>\n");
}

TEST_F(ChatPageTest, one_list_shows_at_a_time_and_both_counts_keep_up) {
    run([&] {
        probe(engine()).state().add_user("Zed");
        probe(engine()).state().add_user("amy");
        probe(engine()).state().add_banned_name("426164", true, EjectKind::ban);  // "Bad"
    });
    EXPECT_TRUE(shown("lst_users"));
    EXPECT_TRUE(shown("lbl_peoplehere"));
    EXPECT_FALSE(shown("lst_ejected"));
    EXPECT_FALSE(shown("lbl_peopleejected"));
    EXPECT_EQ(rows("lst_users"), (Lines{"amy", "Zed"}));
    EXPECT_EQ(find<QLabel>("lbl_peoplehere")->text(), "2");

    click("cmd_ejected_show");
    EXPECT_FALSE(shown("lst_users"));
    EXPECT_FALSE(shown("lbl_peoplehere"));
    EXPECT_TRUE(shown("lst_ejected"));
    EXPECT_TRUE(shown("lbl_peopleejected"));
    EXPECT_EQ(rows("lst_ejected"), Lines{"Bad"});
    EXPECT_EQ(find<QLabel>("lbl_peopleejected")->text(), "1");

    // The hidden count keeps up.
    run([&] { probe(engine()).state().add_user("Bob"); });
    EXPECT_EQ(find<QLabel>("lbl_peoplehere")->text(), "3");

    click("cmd_here_show");
    EXPECT_TRUE(shown("lst_users"));
    EXPECT_FALSE(shown("lst_ejected"));
    EXPECT_EQ(rows("lst_users"), (Lines{"amy", "Bob", "Zed"}));
}

TEST_F(ChatPageTest, choosing_a_banned_name_selects_its_ban_tag_too) {
    run([&] {
        probe(engine()).state().add_banned_name("416E6E", true, EjectKind::ban);  // "Ann"
        probe(engine()).state().add_banned_name("426F62", true,
                                         BanTag::time_ban(5));  // "Bob", five minutes
    });
    click("cmd_ejected_show");
    auto* list = find<QListView>("lst_ejected");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(engine().chat_panel().ejected_selected(), std::optional<std::size_t>(1));
    EXPECT_EQ(engine().state().banned().entries()[*engine().chat_panel().ejected_selected()].tag,
              BanTag::time_ban(5));
}

TEST_F(ChatPageTest, show_chat_text_switches_the_echo) {
    auto* box = find<QCheckBox>("Chk_showchattext");
    EXPECT_FALSE(box->isChecked());
    click("Chk_showchattext");
    EXPECT_TRUE(engine().room().shows_chat_text());
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_FALSE(engine().room().shows_chat_text());
}

}  // namespace
}  // namespace tovi
