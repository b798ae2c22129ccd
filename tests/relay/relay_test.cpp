#include "relay/relay.h"

#include <gtest/gtest.h>

#include "policy/limits.h"
#include "support/fakes.h"
#include "support/frames.h"

namespace tovi {
namespace {

using test::bytes;
using test::frame_2a;
using test::frame_5a;

constexpr const char* kBindFailed =
    "Error binding socket, please set new address/port to use tovi or connection will fail.";

using Labels = RelayLabels;

class RelayTest : public ::testing::Test, public ConnectionListener {
protected:
    void SetUp() override {
        relay.set_listener(this);
        relay.start();
    }
    void client_accepted() override { ++accepted; }
    void bind_failed(const std::string& address, const std::string& port) override {
        bind_failures.push_back(address + ":" + port);
    }

    // A client connects and the upstream connection comes up.
    void connect_client() {
        link.client_connected = true;
        relay.on_connection_request();
        link.server_connected = true;
        relay.on_connected();
    }
    Labels labels() const { return relay.labels(); }

    test::FakeLink link;
    Relay relay{link};
    int accepted = 0;
    std::vector<std::string> bind_failures;  // "address:port", as the fields were
};

TEST_F(RelayTest, start_up_listens_on_the_default_address) {
    EXPECT_EQ(relay.local_host(), "testhost / 10.0.0.7");
    ASSERT_EQ(link.listens.size(), 1u);
    EXPECT_EQ(link.listens[0].address, "127.0.0.1");
    EXPECT_EQ(link.listens[0].port, 5190);
    EXPECT_TRUE(link.listening);
    EXPECT_EQ(labels(), (Labels{"Waiting for connection....", "Ready..", "N/A"}));
    EXPECT_TRUE(bind_failures.empty());
}

TEST_F(RelayTest, a_failed_bind_is_reported_and_shown_in_the_label) {
    link.fail_listen = true;
    relay.set_address(RelayAddress::bind_port, "6000");
    EXPECT_FALSE(relay.rebind_listener());
    EXPECT_EQ(bind_failures, std::vector<std::string>{"127.0.0.1:6000"});
    EXPECT_EQ(relay.labels().client_side, kBindFailed);
    EXPECT_FALSE(relay.bound_port());
}

TEST_F(RelayTest, a_port_that_is_not_a_number_fails_like_a_bind) {
    relay.set_address(RelayAddress::bind_port, "51x0");
    EXPECT_FALSE(relay.rebind_listener());
    EXPECT_EQ(relay.labels().client_side, kBindFailed);
    EXPECT_EQ(link.listens.size(), 1u);  // nothing was tried
}

TEST_F(RelayTest, the_status_texts_follow_the_connection) {
    link.client_connected = true;
    relay.on_connection_request();
    EXPECT_EQ(labels(), (Labels{"connected", "connecting..", "N/A"}));
    EXPECT_FALSE(link.listening);
    EXPECT_EQ(link.upstream_host, "americaonline.aol.com");
    EXPECT_EQ(link.upstream_port, 5190);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(relay.state(), RelayState::awaiting_upstream);

    relay.on_data(Side::Client, bytes(frame_2a("4252")));
    EXPECT_EQ(labels(), (Labels{"connected", "connecting..", "Type 2A"}));
    EXPECT_TRUE(link.received(Side::Server).empty());

    link.server_connected = true;
    relay.on_connected();
    EXPECT_EQ(labels(), (Labels{"connected", "connected", "Type 2A"}));
    EXPECT_EQ(relay.state(), RelayState::relaying_2a);
    EXPECT_EQ(test::seq_of(link.received(Side::Server)), 1u);

    relay.on_closed(Side::Server);
    EXPECT_EQ(labels(), (Labels{"sock closed", "sock closed", "Type 2A"}));
    EXPECT_FALSE(link.client_connected);
    EXPECT_FALSE(link.server_connected);
    EXPECT_TRUE(link.listening);
    EXPECT_EQ(relay.state(), RelayState::listening);
}

TEST_F(RelayTest, every_chunk_before_the_upstream_connection_is_forwarded_in_order) {
    link.client_connected = true;
    relay.on_connection_request();
    const std::string a = frame_5a("0102"), b = frame_5a("0304");
    relay.on_data(Side::Client, bytes(a));
    relay.on_data(Side::Client, bytes(b));
    EXPECT_TRUE(link.received(Side::Server).empty());
    link.server_connected = true;
    relay.on_connected();
    EXPECT_EQ(relay.labels().proto, "Type 5A");
    EXPECT_EQ(link.received(Side::Server), bytes(a + b));
}

TEST_F(RelayTest, a_first_chunk_after_the_upstream_connection_still_names_the_framing) {
    // The previous connection was 5A; this one turns out 2A once the client speaks.
    connect_client();
    relay.on_data(Side::Client, bytes(frame_5a("00")));
    relay.on_closed(Side::Client);
    link.clear_received();
    connect_client();
    const std::string greeting = frame_2a("6174");
    relay.on_data(Side::Server, bytes(greeting));  // the service spoke first: held
    EXPECT_TRUE(link.received(Side::Client).empty());
    relay.on_data(Side::Client, bytes(frame_2a("4252")));
    EXPECT_EQ(relay.labels().proto, "Type 2A");
    EXPECT_EQ(link.received(Side::Server).size(), 8u);
    EXPECT_EQ(link.received(Side::Client).size(), 8u);
}

TEST_F(RelayTest, an_unknown_framing_drops_the_client_and_listens_again) {
    link.client_connected = true;
    relay.on_connection_request();
    relay.on_data(Side::Client, "GET / HTTP/1.0\r\n");
    EXPECT_EQ(labels(), (Labels{"connected", "connecting..", "Error Unkown protcol"}));
    EXPECT_FALSE(link.client_connected);
    EXPECT_TRUE(link.listening);
    EXPECT_EQ(link.listens.back().port, 5190);
    EXPECT_EQ(link.closes.back(), Side::Server);
    link.server_connected = true;  // a late connect finds nothing to forward
    EXPECT_TRUE(link.received(Side::Server).empty());
}

struct EndCase {
    const char* name;
    Side side;
    bool error;
    const char* stat1;
    const char* stat2;
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class RelayEnd : public RelayTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RelayEnd, closes_both_sides_and_listens_again) {
    connect_client();
    const EndCase& c = GetParam();
    if (c.error) {
        relay.on_error(c.side, "The remote host closed the connection");
    } else {
        relay.on_closed(c.side);
    }
    EXPECT_EQ(relay.labels().client_side, c.stat1);
    EXPECT_EQ(relay.labels().service_side, c.stat2);
    EXPECT_FALSE(link.client_connected);
    EXPECT_FALSE(link.server_connected);
    EXPECT_TRUE(link.listening);
    EXPECT_EQ(link.closes[link.closes.size() - 3], c.side);  // the ending side first
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RelayEnd,
    ::testing::Values(EndCase{"client_close", Side::Client, false, "sock closed", "sock closed"},
                      EndCase{"server_close", Side::Server, false, "sock closed", "sock closed"},
                      EndCase{"client_error", Side::Client, true,
                              "reset due to error: The remote host closed the connection",
                              "closed"},
                      EndCase{"server_error", Side::Server, true, "closed",
                              "reset due to error: The remote host closed the connection"}),
    [](const auto& info) { return std::string(info.param.name); });

// A re-bind from the proxy page drops the client; the upstream connection goes
// with it, so the service's next chunk and the program's own frames find no
// half of a connection to be written to.
TEST_F(RelayTest, a_rebind_that_drops_the_client_closes_the_upstream_connection_too) {
    for (const bool relaying : {false, true}) {
        SCOPED_TRACE(relaying ? "relaying" : "upstream still connecting");
        link.client_connected = true;
        relay.on_connection_request();
        if (relaying) {
            link.server_connected = true;
            relay.on_connected();
        }
        relay.on_data(Side::Client, bytes(frame_2a("4252")));
        link.clear_received();

        EXPECT_TRUE(relay.rebind_listener());
        EXPECT_FALSE(link.client_connected);
        EXPECT_FALSE(link.server_connected);
        EXPECT_TRUE(link.listening);
        EXPECT_FALSE(relay.relaying_2a());
        relay.inject_frames({frame_2a("4145")});
        link.server_connected = true;  // a late connect has nothing held to forward
        relay.on_connected();
        EXPECT_TRUE(link.received(Side::Server).empty());
        link.server_connected = false;
    }
}

TEST_F(RelayTest, a_failed_rebind_after_a_close_leaves_the_failure_label) {
    connect_client();
    link.fail_listen = true;
    relay.on_closed(Side::Client);
    EXPECT_EQ(relay.labels().client_side, kBindFailed);
    EXPECT_EQ(relay.labels().service_side, "sock closed");
    EXPECT_EQ(bind_failures.size(), 1u);
}

TEST_F(RelayTest, counters_run_on_and_carries_start_empty_on_a_new_connection) {
    connect_client();
    relay.on_data(Side::Client, bytes(frame_2a("4252")));
    relay.on_data(Side::Client, bytes(frame_2a("4252").substr(0, 3)));  // a partial frame held
    EXPECT_FALSE(relay.framer_2a().carry(Direction::ClientToServer).empty());
    relay.on_closed(Side::Client);

    link.clear_received();
    connect_client();
    EXPECT_TRUE(relay.framer_2a().carry(Direction::ClientToServer).empty());
    relay.on_data(Side::Client, bytes(frame_2a("4252")));
    EXPECT_EQ(test::seq_of(link.received(Side::Server)), 2u);
    EXPECT_EQ(accepted, 2);
}

TEST_F(RelayTest, a_5a_partial_frame_does_not_leak_into_the_next_connection) {
    connect_client();
    relay.on_data(Side::Client, bytes(frame_5a("00112233").substr(0, 6)));
    relay.on_closed(Side::Server);
    link.clear_received();
    connect_client();
    const std::string f = frame_5a("AB");
    relay.on_data(Side::Client, bytes(f));
    EXPECT_EQ(link.received(Side::Server), bytes(f));
}

TEST_F(RelayTest, an_upstream_port_that_is_not_a_number_is_reported_as_an_upstream_error) {
    relay.set_address(RelayAddress::server_port, "abc");
    link.client_connected = true;
    relay.on_connection_request();
    EXPECT_EQ(link.connects, 0);
    EXPECT_EQ(relay.labels().service_side, "reset due to error: invalid server port \"abc\"");
    EXPECT_TRUE(link.listening);
}

// Bytes that must wait (for the upstream connection, for the client to name the
// framing) are held up to a bound; past it the side is to be left unread, and it
// is readable again as soon as the relay can pass the bytes on.
TEST_F(RelayTest, held_bytes_stop_the_reading_of_their_side_at_the_bound) {
    link.client_connected = true;
    relay.on_connection_request();
    link.server_connected = true;  // the socket is there; the relay has not heard it connect
    EXPECT_TRUE(relay.wants_read(Side::Client));
    EXPECT_TRUE(relay.wants_read(Side::Server));

    // The service speaks before the client has named the framing.
    std::string piece;
    while (piece.size() < 64 * 1024) piece += bytes(frame_5a("0102"));
    std::size_t held = 0;
    while (relay.wants_read(Side::Server)) {
        relay.on_data(Side::Server, piece);
        held += piece.size();
    }
    EXPECT_GE(held, limits::kMaxHeldBytes);
    EXPECT_LT(held, limits::kMaxHeldBytes + piece.size());

    // The client names the framing: what the service sent goes on (once the upstream
    // connection exists), and the client is held in turn until it does.
    std::string chunk;
    while (chunk.size() < 64 * 1024) chunk += bytes(frame_5a("0304"));
    while (relay.wants_read(Side::Client)) relay.on_data(Side::Client, chunk);
    EXPECT_TRUE(relay.wants_read(Side::Server));
    EXPECT_EQ(link.received(Side::Client).size(), held);

    relay.on_connected();
    EXPECT_EQ(relay.state(), RelayState::relaying_5a);
    EXPECT_TRUE(relay.wants_read(Side::Client));
    EXPECT_GE(link.received(Side::Server).size(), limits::kMaxHeldBytes);
    EXPECT_EQ(link.received(Side::Server).substr(0, chunk.size()), chunk);
}

TEST_F(RelayTest, a_new_connection_starts_with_nothing_held) {
    link.client_connected = true;
    relay.on_connection_request();
    link.server_connected = true;
    relay.on_data(Side::Server, std::string(limits::kMaxHeldBytes, 'x'));
    EXPECT_FALSE(relay.wants_read(Side::Server));
    relay.on_closed(Side::Server);
    link.client_connected = true;
    relay.on_connection_request();
    link.server_connected = true;
    EXPECT_FALSE(relay.held_back(Side::Server));
    EXPECT_TRUE(relay.wants_read(Side::Server));
}

// The program's own frames count against the service's backlog: while it holds
// more than the bound unsent they are dropped, never piled up.
TEST_F(RelayTest, injected_frames_wait_for_no_one_when_the_service_is_not_reading) {
    connect_client();
    relay.on_data(Side::Client, bytes(frame_2a("4252")));
    link.clear_received();
    const std::vector<std::string> frames{"2A02XXXX00024142"};

    link.unsent[side_index(Side::Server)] = limits::kMaxInjectBacklog;
    EXPECT_TRUE(relay.inject_frames(frames));
    link.unsent[side_index(Side::Server)] = limits::kMaxInjectBacklog + 1;
    EXPECT_FALSE(relay.inject_frames(frames));
    EXPECT_FALSE(relay.inject_frames(frames));
    EXPECT_EQ(link.received(Side::Server).size(), 8u);  // the one written

    // A join waits while anything the program wrote is still unsent.
    relay.injected_join_written();
    EXPECT_TRUE(relay.join_in_flight());
    link.unsent[side_index(Side::Server)] = 0;
    EXPECT_FALSE(relay.join_in_flight());
}

// A side is left unread while the other side has more than the high mark unsent,
// and read again only once it has drained to the low mark.
TEST_F(RelayTest, a_side_is_read_while_the_other_side_takes_its_bytes) {
    constexpr std::size_t high = limits::kMaxBacklog, low = limits::kLowBacklog;
    struct Step {
        std::size_t unsent;  // on the side the reader's bytes go to
        bool read;
    };
    const std::vector<Step> steps{
        {0, true},        {low + 1, true}, {high, true},    {high + 1, false}, {high, false},
        {low + 1, false}, {low, true},     {low + 1, true}, {high + 1, false}, {0, true}};
    connect_client();
    relay.on_data(Side::Client, bytes(frame_5a("00")));
    ASSERT_EQ(relay.state(), RelayState::relaying_5a);
    for (const Side reader : {Side::Client, Side::Server}) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE((reader == Side::Client ? "client, step " : "server, step ") +
                         std::to_string(i));
            // The fake's backlog moves by itself; the shell reports it as a drain.
            link.unsent[side_index(other(reader))] = steps[i].unsent;
            relay.on_drained(other(reader));
            EXPECT_EQ(relay.wants_read(reader), steps[i].read);
            EXPECT_EQ(relay.held_back(reader), !steps[i].read);
        }
    }
}

TEST_F(RelayTest, a_closed_side_is_read_to_its_end_and_a_new_connection_starts_unheld) {
    connect_client();
    link.unsent[side_index(Side::Server)] = limits::kMaxBacklog + 1;
    relay.on_drained(Side::Server);
    EXPECT_FALSE(relay.wants_read(Side::Client));
    link.client_connected = false;  // what it sent before closing still goes on
    EXPECT_TRUE(relay.wants_read(Side::Client));

    link.client_connected = true;
    EXPECT_FALSE(relay.wants_read(Side::Client));
    relay.on_closed(Side::Client);
    EXPECT_FALSE(relay.held_back(Side::Client));
}

TEST(ParsePort, accepts_one_to_65535_in_decimal_digits) {
    EXPECT_EQ(parse_port("5190"), 5190);
    EXPECT_EQ(parse_port("65535"), 65535);
    EXPECT_EQ(parse_port("0"), std::nullopt);
    EXPECT_EQ(parse_port("65536"), std::nullopt);
    EXPECT_EQ(parse_port(""), std::nullopt);
    EXPECT_EQ(parse_port(" 80"), std::nullopt);
    EXPECT_EQ(parse_port("999999"), std::nullopt);
}

}  // namespace
}  // namespace tovi
