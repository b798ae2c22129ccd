#include "operator/proxy_fields.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/core_fixture.h"
#include "support/engine_probe.h"
#include "operator/captions.h"

using tovi::test::probe;

namespace tovi {
namespace {

const char* name_of(ProxyField f) {
    switch (f) {
        case ProxyField::server:
            return "txt_server";
        case ProxyField::server_port:
            return "txt_Server_port";
        case ProxyField::bind:
            return "txt_bind";
        case ProxyField::bind_port:
            return "txt_bindport";
        case ProxyField::ban_pause:
            return "txt_banpause";
    }
    return "?";
}

constexpr const char* kWarning =
    "Are you sure you want to change these values, the current connection will be dropped";

// The fixture's relay is bound to 127.0.0.1:5190 and relays a client whose
// upstream connection went to port 5190; the ban pause in force is 30.
class ProxyFieldsTest : public test::EngineFixture {
protected:
    ProxyFields& fields() { return probe(engine).proxy_fields(); }
    bool leave(ProxyField f, const std::string& text) {
        fields().set_text(f, text);
        return fields().lost_focus(f);
    }
    // Whether the operator may edit the field he entered, the question (if any)
    // answered from the script; none while he is asked.
    std::optional<bool> enter(ProxyField f) {
        std::optional<bool> may_edit;
        const Lifetime field;  // the answer goes nowhere once the field is gone
        fields().got_focus(f, field.scope(), [&](bool yes) { may_edit = yes; });
        dialogs.settle();
        return may_edit;
    }
    std::size_t listens() const { return link.listens.size(); }
};

// --- refusals ---------------------------------------------------------------

struct Refusal {
    ProxyField field;
    const char* typed;
    const char* message;
    const char* text_after;
    friend void PrintTo(const Refusal& r, std::ostream* os) {
        *os << name_of(r.field) << " \"" << r.typed << '"';
    }
};

class ProxyFieldRefusal : public ProxyFieldsTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ProxyFieldRefusal, shows_its_error_and_keeps_the_operator_in_the_field) {
    const Refusal& r = GetParam();
    const std::size_t listens_before = listens();

    EXPECT_FALSE(leave(r.field, r.typed));

    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].text, r.message);
    EXPECT_EQ(dialogs.boxes()[0].title, "Error");
    EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Error);
    EXPECT_EQ(dialogs.boxes()[0].buttons, Buttons::Ok);
    EXPECT_EQ(fields().text(r.field), r.text_after);
    // Nothing took effect: no re-bind, the client stays, the pause in force stays.
    EXPECT_EQ(listens(), listens_before);
    EXPECT_TRUE(link.client_connected);
    EXPECT_EQ(engine.pause().pause_seconds(), 30);
    EXPECT_FALSE(engine.pause().paused());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProxyFieldRefusal,
    ::testing::Values(
        Refusal{ProxyField::server, "", "Error, you must enter a server to connect to!", ""},
        Refusal{ProxyField::server, "   ", "Error, you must enter a server to connect to!", ""},
        Refusal{ProxyField::server_port, "", "You must enter a port to connect to", ""},
        Refusal{ProxyField::server_port, "0", "Connect port can't be 0", ""},
        Refusal{ProxyField::server_port, "000", "Connect port can't be 0", ""},
        Refusal{ProxyField::server_port, "65536", "Port must be 65535 or under", ""},
        Refusal{ProxyField::server_port, "99999999999999999999999", "Port must be 65535 or under",
                ""},
        Refusal{ProxyField::server_port, "51a0", "Port must be a number", ""},
        Refusal{ProxyField::server_port, " 5190", "Port must be a number", ""},
        Refusal{ProxyField::server_port, "-1", "Port must be a number", ""},
        Refusal{ProxyField::bind, "", "Error, you must enter an ip to bind", ""},
        Refusal{ProxyField::bind, "   ", "Error, you must enter an ip to bind", ""},
        Refusal{ProxyField::bind_port, "", "You must enter a port to bind to", ""},
        Refusal{ProxyField::bind_port, "0", "Bind port can't be 0", ""},
        Refusal{ProxyField::bind_port, "65536", "Port must be 65535 or under", ""},
        Refusal{ProxyField::bind_port, "5190.0", "Port must be a number", ""},
        Refusal{ProxyField::ban_pause, "", "You must enter a ban pause value", ""},
        Refusal{ProxyField::ban_pause, "   ", "You must enter a ban pause value", ""},
        Refusal{ProxyField::ban_pause, "0", "Ban pause must be above 0", ""},
        Refusal{ProxyField::ban_pause, "501", "Ban pause must be 500 or below", ""},
        Refusal{ProxyField::ban_pause, "4294967297", "Ban pause must be 500 or below", ""},
        Refusal{ProxyField::ban_pause, "thirty", "Ban pause must be a number", ""},
        Refusal{ProxyField::ban_pause, "3e1", "Ban pause must be a number", ""}));

// --- typing -----------------------------------------------------------------

TEST(ProxyFieldKeys, the_numeric_fields_take_only_digits_and_backspace) {
    for (ProxyField f : {ProxyField::server_port, ProxyField::bind_port, ProxyField::ban_pause}) {
        for (char key : std::string("0123456789\b"))
            EXPECT_TRUE(ProxyFields::accepts_key(f, key)) << name_of(f);
        for (char key : std::string("a-.+ /:\x7F\r")) {
            EXPECT_FALSE(ProxyFields::accepts_key(f, key)) << name_of(f) << " " << int(key);
        }
    }
    for (ProxyField f : {ProxyField::server, ProxyField::bind}) {
        for (char key : std::string("a-.5 :"))
            EXPECT_TRUE(ProxyFields::accepts_key(f, key)) << name_of(f);
    }
}

// --- the warning on entering ------------------------------------------------

TEST_F(ProxyFieldsTest, entering_a_connection_field_while_connected_asks_first) {
    for (ProxyField f : {ProxyField::server_port, ProxyField::bind, ProxyField::bind_port}) {
        dialogs.boxes().clear();
        dialogs.answers = {Answer::No};
        EXPECT_EQ(enter(f), false) << name_of(f);
        ASSERT_EQ(dialogs.boxes().size(), 1u);
        EXPECT_EQ(dialogs.boxes()[0].text, kWarning);
        EXPECT_EQ(dialogs.boxes()[0].title, "Warning");
        EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Information);
        EXPECT_EQ(dialogs.boxes()[0].buttons, Buttons::YesNo);

        dialogs.answers = {Answer::Yes};
        EXPECT_EQ(enter(f), true) << name_of(f);
    }
    // Declining changes nothing of the connection.
    EXPECT_TRUE(link.client_connected);
    EXPECT_TRUE(link.server_connected);
}

TEST_F(ProxyFieldsTest, no_warning_for_the_host_the_ban_pause_or_without_a_service_connection) {
    EXPECT_EQ(enter(ProxyField::server), true);
    EXPECT_EQ(enter(ProxyField::ban_pause), true);
    link.server_connected = false;
    for (ProxyField f : {ProxyField::server_port, ProxyField::bind, ProxyField::bind_port}) {
        EXPECT_EQ(enter(f), true) << name_of(f);
    }
    EXPECT_TRUE(dialogs.boxes().empty());
}

// Leaving after a declined warning runs the check, which does nothing for the
// texts the relay is using.
TEST_F(ProxyFieldsTest, leaving_unchanged_fields_touches_nothing) {
    for (ProxyField f : {ProxyField::server, ProxyField::server_port, ProxyField::bind,
                         ProxyField::bind_port, ProxyField::ban_pause}) {
        EXPECT_TRUE(fields().lost_focus(f)) << name_of(f);
    }
    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_EQ(listens(), 1u);  // the start-up's
    EXPECT_TRUE(link.client_connected);
    EXPECT_FALSE(engine.pause().paused());
    EXPECT_FALSE(timers.is_running(TimerId::ban));
}

// --- accepted values --------------------------------------------------------

TEST_F(ProxyFieldsTest, accepted_numbers_are_written_back_plainly) {
    const struct {
        ProxyField field;
        const char* typed;
        const char* shown;
    } cases[] = {
        {ProxyField::server_port, "65535", "65535"}, {ProxyField::server_port, "0005190", "5190"},
        {ProxyField::bind_port, "1", "1"},           {ProxyField::bind_port, "0000005190", "5190"},
        {ProxyField::ban_pause, " 4 5 ", "45"},      {ProxyField::ban_pause, "0500", "500"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(leave(c.field, c.typed)) << name_of(c.field) << " " << c.typed;
        EXPECT_EQ(fields().text(c.field), c.shown);
    }
    EXPECT_TRUE(dialogs.boxes().empty());
    // The relay can use what the fields hold.
    EXPECT_EQ(parse_port(engine.relay().address(RelayAddress::server_port)), 5190);
    EXPECT_EQ(engine.relay().bound_port(), 5190);
}

TEST_F(ProxyFieldsTest, a_new_host_waits_for_the_next_connection) {
    EXPECT_TRUE(leave(ProxyField::server, "chat.example.net"));
    EXPECT_TRUE(link.client_connected);
    EXPECT_TRUE(link.server_connected);
    EXPECT_EQ(listens(), 1u);

    link.client_connected = true;
    engine.on_connection_request();
    EXPECT_EQ(link.upstream_host, "chat.example.net");
}

// --- re-binding -------------------------------------------------------------

TEST_F(ProxyFieldsTest, a_new_bind_address_or_port_drops_the_client_and_listens_there) {
    EXPECT_TRUE(leave(ProxyField::bind, "10.1.2.3"));
    EXPECT_FALSE(link.client_connected);
    ASSERT_EQ(listens(), 2u);
    EXPECT_EQ(link.listens.back().address, "10.1.2.3");
    EXPECT_EQ(link.listens.back().port, 5190);
    EXPECT_EQ(engine.relay().bound_address(), "10.1.2.3");

    link.client_connected = true;
    EXPECT_TRUE(leave(ProxyField::bind_port, "6000"));
    EXPECT_FALSE(link.client_connected);
    ASSERT_EQ(listens(), 3u);
    EXPECT_EQ(link.listens.back().address, "10.1.2.3");
    EXPECT_EQ(link.listens.back().port, 6000);
    EXPECT_EQ(engine.relay().bound_port(), 6000);
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ProxyFieldsTest, a_bind_that_fails_reports_the_fields_and_resets_the_field) {
    const std::string client_side = engine.relay().labels().client_side;
    link.fail_listen = true;

    EXPECT_FALSE(leave(ProxyField::bind, "10.9.9.9"));
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].text, "Error binding socket to 10.9.9.9:5190");
    EXPECT_EQ(dialogs.boxes()[0].title, "Error");
    EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Error);
    EXPECT_EQ(engine.relay().address(RelayAddress::bind), "127.0.0.1");
    EXPECT_FALSE(engine.relay().bound_address());
    EXPECT_EQ(engine.relay().labels().client_side, client_side);  // only the relay's own re-bind says so

    EXPECT_FALSE(leave(ProxyField::bind_port, "6001"));
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_EQ(dialogs.boxes()[1].text, "Error binding socket to 127.0.0.1:6001");
    EXPECT_EQ(engine.relay().address(RelayAddress::bind_port), "");

    // Without a listener even the text that was bound before binds again.
    link.fail_listen = false;
    EXPECT_TRUE(leave(ProxyField::bind_port, "5190"));
    EXPECT_EQ(link.listens.back().port, 5190);
    EXPECT_EQ(engine.relay().bound_address(), "127.0.0.1");
    EXPECT_EQ(dialogs.boxes().size(), 2u);
}

TEST_F(ProxyFieldsTest, a_new_server_port_drops_the_client_and_the_next_connection_uses_it) {
    EXPECT_TRUE(leave(ProxyField::server_port, "5191"));
    EXPECT_FALSE(link.client_connected);
    ASSERT_EQ(listens(), 2u);
    EXPECT_EQ(link.listens.back().address, "127.0.0.1");
    EXPECT_EQ(link.listens.back().port, 5190);

    link.client_connected = true;
    engine.on_connection_request();
    EXPECT_EQ(link.upstream_port, 5191);
    // Now the port in use: leaving it again does nothing.
    EXPECT_TRUE(leave(ProxyField::server_port, "5191"));
    EXPECT_TRUE(link.client_connected);
    EXPECT_EQ(listens(), 2u);
}

TEST_F(ProxyFieldsTest, a_server_port_change_whose_rebind_fails_shows_the_relays_own_message) {
    link.fail_listen = true;
    EXPECT_TRUE(leave(ProxyField::server_port, "5191"));  // the port itself is fine
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(
        dialogs.boxes()[0].text,
        "Error binding socket to 127.0.0.1:5190 You must set a new address in 'Proxy Settings'");
    EXPECT_EQ(
        engine.relay().labels().client_side,
        "Error binding socket, please set new address/port to use tovi or connection will fail.");
}

TEST(ProxyFieldsBeforeAnyConnection, every_server_port_differs) {
    test::FakeCore core;
    core.engine.start({});
    ASSERT_EQ(core.link.listens.size(), 1u);
    EXPECT_TRUE(probe(core.engine).proxy_fields().lost_focus(
        ProxyField::server_port));  // "5190", as at start-up
    EXPECT_EQ(core.link.listens.size(), 2u);
    EXPECT_TRUE(core.dialogs.boxes().empty());
}

// --- the ban pause ----------------------------------------------------------

TEST_F(ProxyFieldsTest, a_new_ban_pause_starts_a_pause_of_that_length_at_once) {
    EXPECT_TRUE(leave(ProxyField::ban_pause, "500"));
    EXPECT_EQ(engine.pause().pause_seconds(), 500);
    EXPECT_EQ(engine.pause().elapsed_seconds(), 0);
    EXPECT_TRUE(engine.pause().paused());
    EXPECT_TRUE(timers.is_running(TimerId::ban));
    advance(1000);
    EXPECT_EQ(pause_left_caption(engine.pause()), "499");
    advance(498'000);
    EXPECT_TRUE(engine.pause().paused());
    advance(1000);
    EXPECT_FALSE(engine.pause().paused());
    EXPECT_FALSE(timers.is_running(TimerId::ban));
}

TEST_F(ProxyFieldsTest,
       the_same_ban_pause_does_nothing_and_a_refused_one_keeps_the_pause_in_force) {
    EXPECT_TRUE(leave(ProxyField::ban_pause, "30"));
    EXPECT_FALSE(engine.pause().paused());
    EXPECT_FALSE(timers.is_running(TimerId::ban));

    EXPECT_FALSE(leave(ProxyField::ban_pause, "501"));
    EXPECT_EQ(engine.pause().field_text(), "");
    EXPECT_EQ(engine.pause().pause_seconds(), 30);
    EXPECT_FALSE(engine.pause().paused());
}

TEST_F(ProxyFieldsTest, a_new_ban_pause_during_a_pause_counts_again_from_nothing) {
    probe(engine).requests().send_eject("Someone", {.kind = EjectKind::ban});
    advance(10'500);
    ASSERT_EQ(engine.pause().elapsed_seconds(), 10);
    EXPECT_TRUE(leave(ProxyField::ban_pause, "12"));
    EXPECT_EQ(engine.pause().elapsed_seconds(), 0);
    EXPECT_EQ(pause_left_caption(engine.pause()), "0");
    advance(11'000);  // the timer keeps its phase: eleven ticks
    EXPECT_EQ(pause_left_caption(engine.pause()), "1");
    EXPECT_TRUE(engine.pause().paused());
    advance(1000);
    EXPECT_FALSE(engine.pause().paused());
}

// A ban pause loaded from a settings file takes effect only when the field is left.
TEST_F(ProxyFieldsTest, the_field_and_the_pause_in_force_differ_until_the_field_is_left) {
    probe(engine).pause().set_field_text("45");
    EXPECT_EQ(engine.pause().pause_seconds(), 30);
    EXPECT_TRUE(fields().lost_focus(ProxyField::ban_pause));
    EXPECT_EQ(engine.pause().pause_seconds(), 45);
}

}  // namespace
}  // namespace tovi
