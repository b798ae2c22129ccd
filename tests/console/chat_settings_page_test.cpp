#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "console/field_typing.h"
#include "protocol/requests.h"
#include "qt_support/loopback.h"
#include "relay/hex_packet.h"
#include "support/ban_pause_steps.h"
#include "support/core_fixture.h"
#include "support/frames.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

using Lines = std::vector<std::string>;

class ChatSettingsPageTest : public test::FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        choose("Opt_chat_Settings");
    }
    QLabel* Label8() { return find<QLabel>("Label8"); }
};

TEST_F(ChatSettingsPageTest, the_room_boxes_set_the_cores_options_and_three_are_locked) {
    const struct {
        const char* name;
        const char* caption;
        bool enabled;
        RoomOption option;
    } boxes[] = {
        {"chk_full_join", "Bust if full?", true,
         RoomOption::bust_full},
        {"chk_bustejected", "Bust if ejected?", false,
         RoomOption::bust_ejected},
        {"chk_autoclosejoin", "Auto Join if room is closed?", false,
         RoomOption::close_join},
        {"chk_signjoin", "AutoJoin at sign on?", true,
         RoomOption::sign_join},
        {"chk_chatlog", "Log the chat?", false,
         RoomOption::chat_log},
        {"chk_autoowner", "Auto Owner", true,
         RoomOption::auto_owner},
    };
    for (const auto& b : boxes) {
        auto* box = find<QCheckBox>(b.name);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), b.caption);
        EXPECT_EQ(box->isEnabled(), b.enabled) << b.name;
        const auto value = [&] { return engine().options().option(b.option); };
        const bool before = value();
        EXPECT_EQ(box->isChecked(), before) << b.name;
        click(b.name);
        EXPECT_EQ(value(), b.enabled ? !before : before) << b.name;
        EXPECT_EQ(box->isChecked(), value()) << b.name;
        // A settings file sets even the locked ones, and the page shows it.
        run([&] { probe(engine()).options().set(b.option, !value()); });
        EXPECT_EQ(box->isChecked(), value()) << b.name;
    }
}

TEST_F(ChatSettingsPageTest, the_queue_is_shown_as_it_changes_and_clear_empties_it) {
    run([&] {
        probe(engine()).chat().queue_chat_line("first");
        probe(engine()).chat().queue_chat_line("second");
    });
    EXPECT_EQ(rows("lst_chatsend"), (Lines{"first", "second"}));
    click("cmd_chatsend_clear");
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(rows("lst_chatsend").empty());
}

TEST_F(ChatSettingsPageTest, the_pause_remaining_follows_the_ban_timer) {
    EXPECT_EQ(find<QLabel>("Label13")->text(), "Current ban pause remaining: ");
    EXPECT_EQ(Label8()->text(), "0");
    run([&] { probe(engine()).requests().send_eject("Someone", {.kind = EjectKind::ban}); });
    // Whole seconds, counted down by the pause's one-second ticks.
    EXPECT_TRUE(test::wait_until("the label shows 29", [&] { return Label8()->text() == "29"; }));
    EXPECT_TRUE(test::wait_until("the label shows 28", [&] { return Label8()->text() == "28"; }));
}

TEST_F(ChatSettingsPageTest, the_ejects_waiting_for_the_pause_are_counted) {
    QLabel* waiting = find<QLabel>("lbl_ejects_waiting");
    EXPECT_EQ(waiting->text(), "Ejects waiting: 0");
    EXPECT_FALSE(waiting->toolTip().isEmpty());
    run([&] {
        ModerationState& m = probe(engine()).state();
        m.set_list(RoomList::words, {"darn"});
        for (const char* name : {"Ann", "Bob", "Cal"}) m.add_user(name);
        probe(engine()).pause().start();
        probe(engine()).commands().handle_chat_line("Ann", "darn");
        probe(engine()).commands().handle_chat_line("Bob", "darn it");
    });
    EXPECT_EQ(waiting->text(), "Ejects waiting: 2");
    const QPoint field_at = find<QWidget>("txt_banpause")->pos();
    // The tick that ends the pause lets one leave, which starts the next pause.
    run([&] {
        for (int tick = 0; tick < 30; ++tick) engine().tick(TimerId::ban);
    });
    EXPECT_TRUE(engine().pause().paused());
    EXPECT_EQ(waiting->text(), "Ejects waiting: 1");
    EXPECT_EQ(find<QWidget>("txt_banpause")->pos(), field_at);
}

TEST_F(ChatSettingsPageTest, a_new_ban_pause_takes_effect_when_the_field_is_left) {
    auto* field = find<QLineEdit>("txt_banpause");
    retype(field, "5x0-0");
    EXPECT_EQ(field->text(), "500");
    leave(field);
    EXPECT_TRUE(dialogs->boxes().empty());
    EXPECT_EQ(engine().pause().pause_seconds(), 500);
    EXPECT_TRUE(engine().pause().paused());
    EXPECT_NE(focus(), field);
}

TEST_F(ChatSettingsPageTest, a_ban_pause_out_of_range_is_refused_and_the_focus_returns) {
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {{"", "You must enter a ban pause value"},
                 {"0", "Ban pause must be above 0"},
                 {"501", "Ban pause must be 500 or below"}};
    auto* field = find<QLineEdit>("txt_banpause");
    for (const auto& c : cases) {
        dialogs->boxes().clear();
        retype(field, c.typed);
        leave(field);
        ASSERT_EQ(dialogs->boxes().size(), 1u) << c.typed;
        EXPECT_EQ(dialogs->boxes()[0].text, c.message);
        EXPECT_EQ(dialogs->boxes()[0].title, "Error");
        EXPECT_EQ(field->text(), "");
        EXPECT_EQ(focus(), field);
    }
    EXPECT_EQ(engine().pause().pause_seconds(), 30);
    EXPECT_FALSE(engine().pause().paused());
}

TEST_F(ChatSettingsPageTest, a_loaded_ban_pause_that_is_not_a_number_is_refused) {
    run([&] { probe(engine()).pause().set_field_text("thirty"); });
    auto* field = find<QLineEdit>("txt_banpause");
    EXPECT_EQ(field->text(), "thirty");
    field->setFocus(Qt::MouseFocusReason);
    settle();
    leave(field);
    ASSERT_EQ(dialogs->boxes().size(), 1u);
    EXPECT_EQ(dialogs->boxes()[0].text, "Ban pause must be a number");
    EXPECT_EQ(focus(), field);
}

TEST_F(ChatSettingsPageTest, the_room_name_and_the_style_choices_go_to_the_core) {
    auto* name = find<QLineEdit>("txt_chatname");
    retype(name, "Town Square");
    EXPECT_EQ(engine().options().room(), "Town Square");

    auto* colours = find<QComboBox>("cmb_colours");
    ASSERT_EQ(colours->count(), 6);
    EXPECT_EQ(colours->currentText(), "black");
    EXPECT_FALSE(colours->isEditable());
    colours->setFocus();
    QTest::keyClick(colours, Qt::Key_Down);
    QTest::keyClick(colours, Qt::Key_Down);
    EXPECT_EQ(engine().style().colour(), "red");

    auto* fonts = find<QComboBox>("cmb_fonts");
    EXPECT_EQ(static_cast<std::size_t>(fonts->count()), engine().style().fonts().size());
    EXPECT_EQ(fonts->currentText().toStdString(), engine().style().font());
    run([&] { probe(engine()).style().choose_font(engine().style().fonts().size() - 1); });
    EXPECT_EQ(fonts->currentIndex(), fonts->count() - 1);
}

TEST_F(ChatSettingsPageTest, the_bottom_rows_keep_their_places_as_the_pause_counts) {
    const char* const placed[] = {"Label8", "lbl_ejects_waiting", "txt_banpause", "cmb_colours",
                                  "cmb_fonts"};
    auto places = [&] {
        std::string out;
        for (const char* name : placed) {
            QWidget* w = find<QWidget>(name);
            const QPoint at = w->mapTo(main.get(), QPoint(0, 0));
            out += std::string(name) + " " + std::to_string(at.x()) + "," + std::to_string(at.y()) +
                   " " + std::to_string(w->width()) + "; ";
        }
        return out;
    };
    const std::string at_zero = places();
    for (int elapsed : {1, 100, 495}) {
        run([&] {
            probe(engine()).pause().restart(500);
            test::pause_ticks(probe(engine()).pause(), elapsed);
        });
        QCoreApplication::processEvents();
        EXPECT_EQ(places(), at_zero) << Label8()->text().toStdString();
    }
    EXPECT_EQ(Label8()->text(), "5");
}

TEST_F(ChatSettingsPageTest, the_font_name_shows_a_long_family_whole) {
    auto* fonts = find<QComboBox>("cmb_fonts");
    run([&] {
        probe(engine()).style().set_fonts({"Sans", "DejaVu Math TeX Gyre", "Noto Sans Mono CJK"});
        probe(engine()).style().choose_font(1);
    });
    for (int index : {1, 2}) {
        run([&] { probe(engine()).style().choose_font(static_cast<std::size_t>(index)); });
        QCoreApplication::processEvents();
        QStyleOptionComboBox option;
        option.initFrom(fonts);
        option.currentText = fonts->currentText();
        const QRect field = fonts->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, fonts);
        EXPECT_GE(field.width(), fonts->fontMetrics().horizontalAdvance(fonts->currentText()))
            << fonts->currentText().toStdString();
    }
}

// The room buttons, over a real 2A connection to a fake service.
class ChatSettingsRoomButtons : public ::testing::Test {
protected:
    void SetUp() override {
        client = loop.connect_client();
        client->send(test::qbytes(test::bytes(test::frame_2a("0000"))));
        ASSERT_TRUE(test::wait_until("the client's first frame at the service",
                                     [&] { return !loop.service().received().isEmpty(); }));
        loop.service().received().clear();
        loop.main().show();
        loop.main().choose_page("Opt_chat_Settings");
    }
    void click(const char* name) {
        auto* b = loop.main().findChild<QPushButton*>(name);
        ASSERT_TRUE(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The frames the service received, once something arrived.
    Lines received_frames() {
        EXPECT_TRUE(test::wait_until("a frame at the service",
                                     [&] { return !loop.service().received().isEmpty(); }));
        Lines out = test::split_frames_hex(test::sbytes(loop.service().received()));
        loop.service().received().clear();
        return out;
    }
    Lines received_payloads() { return test::payloads_of(received_frames()); }

    test::Loopback loop;
    std::unique_ptr<test::FakeClient> client;
};

TEST_F(ChatSettingsRoomButtons, close_chat_answered_no_sends_nothing_and_yes_closes) {
    click("cmd_close_chat");  // no answer queued: No
    ASSERT_EQ(loop.dialogs().boxes().size(), 1u);
    EXPECT_EQ(loop.dialogs().boxes()[0].text, "Are you sure you want to close the chat?");
    EXPECT_EQ(loop.dialogs().boxes()[0].title, "Close room?");

    // Nothing went on No: the frame sent on Yes is the next one of the client's
    // series after its first.
    loop.dialogs().answers = {Answer::Yes};
    click("cmd_close_chat");
    std::string numbered = kCloseChatFrame;
    numbered.replace(4, 4, "0002");
    EXPECT_EQ(received_frames(), Lines{numbered});
}

TEST_F(ChatSettingsRoomButtons, join_and_leave_send_at_once) {
    loop.main().run([&] { probe(loop.engine()).options().set_room("Lobby"); });
    click("cmd_joinchat");
    EXPECT_EQ(received_payloads(), Lines{join_room_frame("Lobby")->substr(12)});
    click("cmd_leavechat");
    EXPECT_EQ(received_payloads(), Lines{std::string(kLeaveChatFrame).substr(12)});
    EXPECT_TRUE(loop.dialogs().boxes().empty());
}

}  // namespace
}  // namespace tovi
