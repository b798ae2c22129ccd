/*
 * Tests the connection fields as the operator fills them in: a value is typed, pasted or set from
 * outside, and checked when the field is left. A refused value brings up a box, empties or resets
 * the field and pulls the focus back, together with the field's page if a menu entry had switched
 * it away. An accepted bind port is listened on at once. While a client is relayed, entering a
 * field that would drop the connection asks first. Boxes are answered by a fake that records them,
 * whereas the sockets are real loopback ones, so the results are read from the relay, the clients
 * and the services.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleEditableTextInterface>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTcpServer>
#include <memory>
#include <ostream>

#include "console/field_typing.h"
#include "qt_support/loopback.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

// Opens the proxy page for each test and adds the means to get the relay connected, since several
// fields behave differently while a connection is up.
class ProxyPageTest : public test::FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        choose("Opt_proxy");
    }
    QLineEdit* edit(const char* name) { return find<QLineEdit>(name); }
    Relay& relay() { return probe(engine()).relay(); }

    // A client relayed to a fake service, so that the relay is connected upstream.
    void connect_through(test::FakeService& service) {
        // The addresses go straight to the relay and not through the fields, so no box is recorded
        // before the test begins. They must be set before the client connects, because its arrival
        // is what makes the relay connect to the service.
        relay().set_address(RelayAddress::server, "127.0.0.1");
        relay().set_address(RelayAddress::server_port, std::to_string(service.port()));
        client = std::make_unique<test::FakeClient>(*relay().bound_port());
        // The connection is made by the event loop, so it has to be waited for. A failed ASSERT
        // leaves this helper but not the test that called it.
        ASSERT_TRUE(test::wait_until("the relay connected upstream",
                                     [&] { return relay().upstream_connected(); }));
        ASSERT_EQ(service.connections(), 1);
    }
    // Kept in the fixture so that the connection outlives connect_through: the tests go on to ask
    // whether this client is still connected or was dropped.
    std::unique_ptr<test::FakeClient> client;
};

// One value the field must refuse, with the box it brings up and the text left in the field
// afterwards.
struct TypedRefusal {
    const char* field;
    const char* typed;
    const char* message;
    const char* shown_after;
    friend void PrintTo(const TypedRefusal& r, std::ostream* os) {
        *os << r.field << " \"" << r.typed << '"';
    }
};

class ProxyPageRefusal : public ProxyPageTest,
                         public ::testing::WithParamInterface<TypedRefusal> {};

TEST_P(ProxyPageRefusal, leaving_the_field_shows_the_message_and_the_focus_returns) {
    const TypedRefusal& r = GetParam();
    // Remembered before typing: a refused value may not move the listener, even when it was typed
    // into one of the bind fields.
    const auto bound = relay().bound_port();
    QLineEdit* field = edit(r.field);

    retype(field, r.typed);
    leave(field);

    ASSERT_EQ(dialogs->boxes().size(), 1u);
    EXPECT_EQ(dialogs->boxes()[0].text, r.message);
    EXPECT_EQ(dialogs->boxes()[0].title, "Error");
    EXPECT_EQ(dialogs->boxes()[0].icon, Icon::Error);
    EXPECT_EQ(focus(), field);
    EXPECT_EQ(field->text(), r.shown_after);
    EXPECT_EQ(relay().bound_port(), bound);
    // The operator cannot leave while the value stays wrong.
    leave(field);
    // The first refusal left the field empty, so this second one is about an empty value whatever
    // was typed at first. Its text can therefore differ, and just the number of boxes is compared.
    EXPECT_EQ(dialogs->boxes().size(), 2u);
    EXPECT_EQ(focus(), field);
}

// 65536 is one above the highest port number there is, and the server made of blanks must be
// treated like an empty one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProxyPageRefusal,
    ::testing::Values(
        TypedRefusal{"txt_server", "", "Error, you must enter a server to connect to!", ""},
        TypedRefusal{"txt_server", "   ", "Error, you must enter a server to connect to!", ""},
        TypedRefusal{"txt_Server_port", "", "You must enter a port to connect to", ""},
        TypedRefusal{"txt_Server_port", "0", "Connect port can't be 0", ""},
        TypedRefusal{"txt_Server_port", "65536", "Port must be 65535 or under", ""},
        TypedRefusal{"txt_bind", "", "Error, you must enter an ip to bind", ""},
        TypedRefusal{"txt_bindport", "", "You must enter a port to bind to", ""},
        TypedRefusal{"txt_bindport", "0", "Bind port can't be 0", ""},
        TypedRefusal{"txt_bindport", "65536", "Port must be 65535 or under", ""}));

TEST_F(ProxyPageTest, the_port_fields_take_only_digits_and_backspace) {
    for (const char* name : {"txt_Server_port", "txt_bindport"}) {
        QLineEdit* field = edit(name);
        // Of the eight keys, 5, 1 and 9 get through, which gives 519; Backspace then leaves 51.
        retype(field, "5a-.1 9+");
        EXPECT_EQ(field->text(), "519") << name;
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), "51") << name;
        // The engine's copy follows the keys while the field still has the focus. One side is made
        // a std::string because comparing two char pointers would compare addresses and not the
        // names.
        EXPECT_EQ(engine().proxy_fields().text(name == std::string("txt_bindport")
                                                   ? ProxyField::bind_port
                                                   : ProxyField::server_port),
                  "51");
    }
    // The address fields take anything.
    retype(edit("txt_server"), "chat-1.example.net");
    // The relay has the new host although the field was not left: typing alone passes it on.
    EXPECT_EQ(relay().address(RelayAddress::server), "chat-1.example.net");
}

TEST_F(ProxyPageTest, a_pasted_value_that_is_not_a_number_is_refused_on_leaving) {
    QLineEdit* field = edit("txt_Server_port");
    // Empties the field and leaves the focus in it. The paste then gets past the filter on single
    // keys, which is why leaving the field has to check for a number again.
    retype(field, "");
    QApplication::clipboard()->setText("51x90");
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(field->text(), "51x90");
    leave(field);
    ASSERT_EQ(dialogs->boxes().size(), 1u);
    EXPECT_EQ(dialogs->boxes()[0].text, "Port must be a number");
    EXPECT_EQ(focus(), field);
    EXPECT_EQ(field->text(), "");
}

TEST_F(ProxyPageTest, a_new_bind_port_is_listened_on_at_once) {
    const std::uint16_t port = test::free_port();
    retype(edit("txt_bindport"), QString::number(port));
    leave(edit("txt_bindport"));
    EXPECT_TRUE(dialogs->boxes().empty());
    // Read without waiting: the relay has to be bound to the new port by the time the field is
    // left.
    EXPECT_EQ(relay().bound_port(), port);
    EXPECT_EQ(focus(), find<QCheckBox>("chk_packet"));
    test::FakeClient client(port);
    EXPECT_TRUE(test::wait_until("the client connected", [&] { return client.connected(); }));
}

TEST_F(ProxyPageTest, a_bind_port_in_use_is_refused_and_the_field_emptied) {
    QTcpServer taken;
    // Asking for port 0 lets the system pick a free one, and taken holds it until the test ends,
    // so the relay's bind really fails.
    ASSERT_TRUE(taken.listen(QHostAddress("127.0.0.1"), 0));
    const QString port = QString::number(taken.serverPort());
    retype(edit("txt_bindport"), port);
    leave(edit("txt_bindport"));
    ASSERT_EQ(dialogs->boxes().size(), 1u);
    EXPECT_EQ(dialogs->boxes()[0].text, "Error binding socket to 127.0.0.1:" + port.toStdString());
    EXPECT_EQ(dialogs->boxes()[0].title, "Error");
    EXPECT_EQ(edit("txt_bindport")->text(), "");
    EXPECT_EQ(focus(), edit("txt_bindport"));
    // The relay now listens nowhere, not even on its former port, until the operator gives a port
    // that can be bound.
    EXPECT_FALSE(relay().bound_port());
    // The relay's own label is left alone.
    EXPECT_EQ(find<QLabel>("lbl_stat1")->text(), "Waiting for connection....");
}

TEST_F(ProxyPageTest, a_bind_address_that_cannot_be_bound_falls_back_to_the_loopback) {
    retype(edit("txt_bind"), "192.0.2.1");
    leave(edit("txt_bind"));
    ASSERT_EQ(dialogs->boxes().size(), 1u);
    EXPECT_EQ(dialogs->boxes()[0].text,
              "Error binding socket to 192.0.2.1:" + relay().address(RelayAddress::bind_port));
    EXPECT_EQ(edit("txt_bind")->text(), "127.0.0.1");
    EXPECT_EQ(focus(), edit("txt_bind"));
    // Leaving it now binds the loopback again.
    leave(edit("txt_bind"));
    // Still the one box from before: the loopback address put in by the refusal passes the check
    // when the field is left again.
    EXPECT_EQ(dialogs->boxes().size(), 1u);
    EXPECT_EQ(relay().bound_address(), "127.0.0.1");
}

// Two wrong fields (a settings file can leave them so) must not hand the focus
// back and forth: the field the operator left keeps it, and the other is not checked.
TEST_F(ProxyPageTest, a_refusal_does_not_start_a_second_fields_check) {
    // Values set by the core are not checked, so both fields can be made wrong here without a box
    // coming up.
    run([&] {
        relay().set_address(RelayAddress::bind, "");
        relay().set_address(RelayAddress::bind_port, "");
    });
    edit("txt_bind")->setFocus(Qt::MouseFocusReason);
    settle();
    leave(edit("txt_bind"));  // Tab: into txt_bindport
    // Several rounds of events give a check of the second field the time to show itself; a single
    // round could end before it.
    for (int i = 0; i < 10; ++i) settle();
    ASSERT_EQ(dialogs->boxes().size(), 1u);
    EXPECT_EQ(dialogs->boxes()[0].text, "Error, you must enter an ip to bind");
    EXPECT_EQ(focus(), edit("txt_bind"));
}

TEST_F(ProxyPageTest,
       entering_a_field_while_connected_and_answering_no_moves_to_the_packet_filter) {
    test::FakeService service;
    connect_through(service);
    const auto bound = relay().bound_port();

    // Each round starts with no recorded boxes and one fresh No, so a count of 1 means that this
    // field asked, and asked once.
    for (const char* name : {"txt_Server_port", "txt_bind", "txt_bindport"}) {
        dialogs->boxes().clear();
        dialogs->answers = {Answer::No};
        edit(name)->setFocus(Qt::MouseFocusReason);
        settle();
        ASSERT_EQ(dialogs->boxes().size(), 1u) << name;
        EXPECT_EQ(
            dialogs->boxes()[0].text,
            "Are you sure you want to change these values, the current connection will be dropped");
        EXPECT_EQ(dialogs->boxes()[0].title, "Warning");
        EXPECT_EQ(dialogs->boxes()[0].buttons, Buttons::YesNo);
        // No sends the focus on to the packet filter and not back to where it was, so the operator
        // is not left in a field he chose not to change.
        EXPECT_EQ(focus(), find<QCheckBox>("chk_packet")) << name;
    }
    // Leaving unchanged fields dropped nothing.
    EXPECT_TRUE(client->connected());
    EXPECT_TRUE(relay().upstream_connected());
    EXPECT_EQ(relay().bound_port(), bound);
    EXPECT_EQ(service.connections(), 1);

    // The host asks nothing: a new host only applies to the next connection.
    dialogs->boxes().clear();
    edit("txt_server")->setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_TRUE(dialogs->boxes().empty());
}

TEST_F(ProxyPageTest, a_new_server_port_drops_the_client_whose_next_connection_goes_there) {
    test::FakeService first, second;
    connect_through(first);

    // The Yes has to be queued before retype, because the question comes up as the field gets the
    // focus, ahead of the first key.
    dialogs->answers = {Answer::Yes};
    retype(edit("txt_Server_port"), QString::number(second.port()));
    ASSERT_EQ(dialogs->boxes().size(), 1u);  // the warning, answered Yes
    EXPECT_EQ(focus(), edit("txt_Server_port"));
    leave(edit("txt_Server_port"));
    // Leaving adds no second box: the Yes given on entering covers the change.
    EXPECT_EQ(dialogs->boxes().size(), 1u);
    EXPECT_TRUE(test::wait_until("the client dropped", [&] { return !client->connected(); }));

    test::FakeClient again(*relay().bound_port());
    EXPECT_TRUE(test::wait_until("the relay at the new service",
                                 [&] { return second.connections() == 1; }));
    // The second client brought the first service no new connection, so the old port is no longer
    // used.
    EXPECT_EQ(first.connections(), 1);
}

TEST_F(ProxyPageTest, a_refused_value_returns_the_focus_without_asking_again) {
    test::FakeService service;
    connect_through(service);
    dialogs->answers = {Answer::Yes};
    retype(edit("txt_bindport"), "0");
    leave(edit("txt_bindport"));
    // The warning on entering and the refusal on leaving. A third box would mean that the focus
    // coming back into the field had asked the question again.
    ASSERT_EQ(dialogs->boxes().size(), 2u);
    EXPECT_EQ(dialogs->boxes()[0].title, "Warning");
    EXPECT_EQ(dialogs->boxes()[1].text, "Bind port can't be 0");
    EXPECT_EQ(focus(), edit("txt_bindport"));
    // Yes allowed the change, but the value was refused, so there is nothing to apply and the
    // connection stays up.
    EXPECT_TRUE(client->connected());
}

TEST_F(ProxyPageTest, the_packet_filter_box_asks_and_follows_the_answer) {
    auto* box = find<QCheckBox>("chk_packet");
    click("chk_packet");  // no answer queued: No
    ASSERT_EQ(dialogs->boxes().size(), 1u);
    EXPECT_EQ(dialogs->boxes()[0].title, "Warning");
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(engine().options().packet_filter());

    dialogs->answers = {Answer::Yes};
    // This time by keyboard: Space has to take the same way through the question as the mouse
    // click above.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(engine().options().packet_filter());
    // One line in all, so the attempt answered with No announced nothing to the room.
    EXPECT_EQ(queued(), std::vector<std::string>{"Packet filter enabled"});
}

// However the focus leaves a refused field, the operator is held in it: a tap
// or an assistive action on a menu entry switches the page before the check
// runs, and the check brings the field's page back.
struct LeaveByMenu {
    // One way of leaving a wrong field through the menu. how picks the means: a tap, or one of the
    // two actions that assistive tools can call on a button.
    const char* label;
    const char* field;
    const char* field_page;  // its menu entry
    const char* typed;
    const char* message;
    const char* menu_entry;  // chosen while the field holds the value
    enum { tap, toggle, press } how;
    friend void PrintTo(const LeaveByMenu& c, std::ostream* os) { *os << c.label; }
};

class RefusedFieldLeftByMenu : public ProxyPageTest,
                               public ::testing::WithParamInterface<LeaveByMenu> {};

TEST_P(RefusedFieldLeftByMenu, shows_its_page_again_with_the_focus_in_the_field) {
    const LeaveByMenu& c = GetParam();
    // The fields are on different pages, and a field has to be visible before it can be typed
    // into.
    choose(c.field_page);
    QLineEdit* field = edit(c.field);
    retype(field, c.typed);
    auto* entry = find<QRadioButton>(c.menu_entry);
    switch (c.how) {
        case LeaveByMenu::tap:
            tap(entry);
            break;
        case LeaveByMenu::toggle:
            QAccessible::queryAccessibleInterface(entry)->actionInterface()->doAction(
                QAccessibleActionInterface::toggleAction());
            settle();
            break;
        case LeaveByMenu::press: {
            // The watch is set up before the action, so that the click, which comes some time
            // after doAction has returned, cannot be missed. Checking earlier would see the first
            // refusal and not the second.
            test::ClickWatch click(entry);
            QAccessible::queryAccessibleInterface(entry)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
            EXPECT_TRUE(click.wait());
            settle();
            break;
        }
    }
    // A Press moves the focus to the entry first and clicks it a moment later:
    // two leaves, each refused.
    ASSERT_EQ(dialogs->boxes().size(), c.how == LeaveByMenu::press ? 2u : 1u);
    for (const auto& box : dialogs->boxes()) EXPECT_EQ(box.text, c.message);
    EXPECT_TRUE(find<QRadioButton>(c.field_page)->isChecked());
    // The tapped or pressed entry loses its check again, so the menu and the visible page agree.
    EXPECT_FALSE(entry->isChecked());
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(focus(), field);
    // Still held: leaving again refuses again.
    const std::size_t shown = dialogs->boxes().size();
    // Counted from the boxes shown so far, since a press has already brought up two and the other
    // ways one.
    leave(field);
    EXPECT_EQ(dialogs->boxes().size(), shown + 1);
    EXPECT_EQ(focus(), field);
}

// The press case types nothing on purpose. It is refused twice and the first refusal empties the
// field, so 0 would give the message about 0 and then the one about a missing port, while the test
// expects the same text in both boxes. 0 and 501 lie just outside the limits of the ban pause.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFieldLeftByMenu,
    ::testing::Values(LeaveByMenu{"bind_port_tap", "txt_bindport", "Opt_proxy", "0",
                                  "Bind port can't be 0", "Opt_chat", LeaveByMenu::tap},
                      LeaveByMenu{"bind_port_toggle", "txt_bindport", "Opt_proxy", "0",
                                  "Bind port can't be 0", "Opt_tovi2", LeaveByMenu::toggle},
                      LeaveByMenu{"server_port_press", "txt_Server_port", "Opt_proxy", "",
                                  "You must enter a port to connect to", "opt_ops",
                                  LeaveByMenu::press},
                      LeaveByMenu{"ban_pause_tap", "txt_banpause", "Opt_chat_Settings", "0",
                                  "Ban pause must be above 0", "Opt_proxy", LeaveByMenu::tap},
                      LeaveByMenu{"ban_pause_toggle", "txt_banpause", "Opt_chat_Settings", "501",
                                  "Ban pause must be 500 or below", "Opt_AutoBan",
                                  LeaveByMenu::toggle}),
    [](const auto& info) { return std::string(info.param.label); });

// The counterpart to the refusals: the same tap with a port that can be bound brings up no box,
// and the page may change.
TEST_F(ProxyPageTest, an_accepted_field_left_by_a_tap_lets_the_page_change) {
    const std::uint16_t port = test::free_port();
    retype(edit("txt_bindport"), QString::number(port));
    tap(find<QRadioButton>("Opt_chat"));
    EXPECT_TRUE(dialogs->boxes().empty());
    EXPECT_TRUE(find<QRadioButton>("Opt_chat")->isChecked());
    EXPECT_TRUE(find<QWidget>("frm_chat")->isVisible());
    EXPECT_EQ(relay().bound_port(), port);
}

// The relay re-binds from the bind fields whenever a client leaves: a refused
// bind port abandoned on a hidden page left it with nothing to listen on.
TEST_F(ProxyPageTest,
       after_a_tap_refused_the_bind_port_the_relay_still_listens_when_a_client_leaves) {
    const auto bound = relay().bound_port();
    // The port is dereferenced further down, so the test stops here if the relay has none.
    ASSERT_TRUE(bound);
    retype(edit("txt_bindport"), "0");
    tap(find<QRadioButton>("Opt_chat"));
    ASSERT_EQ(dialogs->boxes().size(), 1u);
    ASSERT_TRUE(edit("txt_bindport")->isVisible());
    ASSERT_EQ(focus(), edit("txt_bindport"));
    // The operator sees the empty field and gives the port again.
    QTest::keyClicks(edit("txt_bindport"), QString::number(*bound));
    // The refusal left the field empty, so the digits typed above are its whole text. The port is
    // accepted, no second box comes up, and this time the tap changes the page.
    tap(find<QRadioButton>("Opt_chat"));
    EXPECT_EQ(dialogs->boxes().size(), 1u);
    EXPECT_TRUE(find<QWidget>("frm_chat")->isVisible());

    test::FakeService service;
    // Points the relay at the service from the core's side, as its fields are now on a hidden
    // page.
    run([&] {
        relay().set_address(RelayAddress::server, "127.0.0.1");
        relay().set_address(RelayAddress::server_port, std::to_string(service.port()));
    });
    {
        // The inner scope is what makes the client leave: its end destroys the client, and the
        // relay then has to bind again from the fields.
        test::FakeClient client(*bound);
        ASSERT_TRUE(test::wait_until("the relay connected upstream",
                                     [&] { return relay().upstream_connected(); }));
    }
    EXPECT_TRUE(test::wait_until("the relay listening again on its port",
                                 [&] { return relay().bound_port() == bound; }));
    EXPECT_EQ(dialogs->boxes().size(), 1u);
    // A second connection proves that the port is really open and not merely reported as bound.
    test::FakeClient again(*bound);
    EXPECT_TRUE(test::wait_until("the next client connected", [&] { return again.connected(); }));
}

// Text set through the text interface, as voice control and automation tools
// set it, without the focus ever entering the field.
void set_from_outside(QLineEdit* edit, const QString& text) {
    // replaceText is given the range from 0 to the end of the present text, so the new text takes
    // the place of the whole. The events are then run a few times, because the checks may come
    // after the call has returned. The ASSERT ends this helper alone, not the calling test.
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(edit);
    ASSERT_TRUE(field && field->editableTextInterface());
    field->editableTextInterface()->replaceText(0, static_cast<int>(edit->text().size()), text);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A text set without entering the field, and what is to become of it. shown_after can differ from
// text even when the text is accepted.
struct OutsideText {
    const char* field;
    const char* page;
    const char* text;
    const char* message;  // empty: accepted
    const char* shown_after;
    friend void PrintTo(const OutsideText& c, std::ostream* os) {
        *os << c.field << " \"" << c.text << '"';
    }
};

class TextFromOutside : public ProxyPageTest, public ::testing::WithParamInterface<OutsideText> {};

TEST_P(TextFromOutside, runs_the_checks_of_leaving_the_field) {
    const OutsideText& c = GetParam();
    choose(c.page);
    // Puts the focus on the menu entry, so that no leaving of the field can set off the check; the
    // change of text has to do it.
    find<QRadioButton>(c.page)->setFocus(Qt::OtherFocusReason);
    QLineEdit* field = edit(c.field);
    set_from_outside(field, c.text);
    EXPECT_EQ(field->text(), c.shown_after);
    // Looks at the first character of the message, which is the end mark when the message is
    // empty, meaning that the text is accepted.
    if (*c.message) {
        ASSERT_EQ(dialogs->boxes().size(), 1u);
        EXPECT_EQ(dialogs->boxes()[0].text, c.message);
        // The focus was never in the field, yet a refusal puts it there, as it does for a typed
        // value.
        EXPECT_EQ(focus(), field);
    } else {
        EXPECT_TRUE(dialogs->boxes().empty());
    }
}

// The spaces in the ban pause are dropped, so 4 and 5 become an accepted 45, whereas 51x90 as a
// port is refused and not cut down to its digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFromOutside,
    ::testing::Values(
        OutsideText{"txt_bindport", "Opt_proxy", "0", "Bind port can't be 0", ""},
        OutsideText{"txt_Server_port", "Opt_proxy", "51x90", "Port must be a number", ""},
        OutsideText{"txt_Server_port", "Opt_proxy", "65536", "Port must be 65535 or under", ""},
        OutsideText{"txt_server", "Opt_proxy", "  ",
                    "Error, you must enter a server to connect to!", ""},
        OutsideText{"txt_banpause", "Opt_chat_Settings", "501", "Ban pause must be 500 or below",
                    ""},
        OutsideText{"txt_banpause", "Opt_chat_Settings", " 4 5", "", "45"},
        OutsideText{"txt_server", "Opt_proxy", "chat.example.net", "", "chat.example.net"}));

TEST_F(ProxyPageTest, an_accepted_text_from_outside_takes_effect_at_once) {
    choose("Opt_chat_Settings");
    set_from_outside(edit("txt_banpause"), "45");
    // The number has reached the engine without the field being entered or left, and setting it
    // has also started a pause.
    EXPECT_EQ(engine().pause().pause_seconds(), 45);
    EXPECT_TRUE(engine().pause().paused());

    choose("Opt_proxy");
    const std::uint16_t port = test::free_port();
    set_from_outside(edit("txt_bindport"), QString::number(port));
    EXPECT_EQ(relay().bound_port(), port);
    EXPECT_TRUE(dialogs->boxes().empty());
}

TEST_F(ProxyPageTest, a_text_from_outside_asks_first_while_connected) {
    test::FakeService service;
    connect_through(service);
    const auto bound = relay().bound_port();
    // The question is put although the focus never entered the field. With No, the text set from
    // outside is discarded and the field shows the bound port again.
    set_from_outside(edit("txt_bindport"), QString::number(test::free_port()));  // answered No
    ASSERT_EQ(dialogs->boxes().size(), 1u);
    EXPECT_EQ(dialogs->boxes()[0].title, "Warning");
    EXPECT_EQ(relay().bound_port(), bound);
    EXPECT_EQ(edit("txt_bindport")->text().toStdString(), std::to_string(*bound));
    EXPECT_TRUE(client->connected());
}

TEST_F(ProxyPageTest, a_value_the_core_sets_is_shown_and_not_checked) {
    // Typed by the operator, both values would be refused. Coming from the core they are merely
    // shown, so the page has to tell its own updates apart from edits.
    run([&] {
        relay().set_address(RelayAddress::bind_port, "0");
        relay().set_address(RelayAddress::server, "");
    });
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(edit("txt_bindport")->text(), "0");
    EXPECT_EQ(edit("txt_server")->text(), "");
    EXPECT_TRUE(dialogs->boxes().empty());
}

// The window's events go on while a box is up: an assistive Press on a menu
// entry takes the focus at once and clicks a moment later, behind the box that
// the focus change brought up. The box is held open until that click has come.
TEST(RefusedFieldBehindABox, a_menu_entry_pressed_while_the_box_is_up_does_not_take_the_page) {
    // Set up by hand and not by the fixture, since the fake box has to stay open here. started
    // must live to the end of the test, as main and boxes refer to what it holds.
    test::Started started = test::start_on_a_free_port();
    Frm_Main& main = *started.main;
    test::FakeDialogs& boxes = *started.dialogs;
    boxes.hold = true;
    main.show();
    main.activateWindow();
    // A widget gets the keyboard focus once its window is active, so the field cannot be used
    // before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main, test::kSafetyNetMs));
    main.choose_page("Opt_proxy");
    auto* field = main.findChild<QLineEdit*>("txt_bindport");
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, "0");

    auto* entry = main.findChild<QRadioButton*>("Opt_chat");
    test::ClickWatch click(entry);
    QAccessible::queryAccessibleInterface(entry)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(click.wait());
    // The click has come while the box is still open. Without this check the test could pass on a
    // box that had closed before the click.
    ASSERT_TRUE(boxes.is_open());
    EXPECT_EQ(boxes.open_question().text, "Bind port can't be 0");
    // Closing the box lets the held check go on; the events run after it are the time in which the
    // page and the focus are put back.
    boxes.answer(Answer::Ok);
    QCoreApplication::processEvents();

    EXPECT_EQ(boxes.boxes()[0].text, "Bind port can't be 0");
    // The entry was clicked behind the box and could have taken the page with it. The proxy entry
    // must still be checked, with its field visible and focused.
    EXPECT_TRUE(main.findChild<QRadioButton*>("Opt_proxy")->isChecked());
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), field);
}

}  // namespace
}  // namespace tovi
