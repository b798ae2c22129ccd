// The upstream connection when the service resets it the moment it accepts it.

#include <gtest/gtest.h>

#include "qt_support/loopback.h"
#include "qt_support/platform.h"
#include "support/frames.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

using test::qbytes;
using test::wait_until;

// Accepts every connection and resets it at once (RST, not an orderly close).
class ResettingService {
public:
    ResettingService() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                test::reset_connection(*s);
                delete s;
                ++accepted;
            }
        });
    }
    std::uint16_t port() const { return server_.serverPort(); }
    int accepted = 0;

private:
    QTcpServer server_;
};

TEST(UpstreamReset, each_reset_drops_the_client_once_and_the_relay_listens_again) {
    test::Loopback loop;
    ResettingService service;
    probe(loop.engine()).relay().set_address(RelayAddress::server_port, std::to_string(service.port()));
    // The reset may come before or after the socket layer has seen the connection
    // complete; enough attempts meet both orders.
    for (int i = 1; i <= 20; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        test::FakeClient client(loop.relay_port());
        ASSERT_TRUE(wait_until("the client connected", [&] { return client.connected(); }));
        client.send(qbytes(bytes_from_hex(test::frame_2a("4142"))));
        ASSERT_TRUE(wait_until(
            "the client dropped",
            [&] { return client.socket().state() == QAbstractSocket::UnconnectedState; }))
            << "the relay holds the client: " << loop.engine().relay().labels().service_side;
        ASSERT_TRUE(wait_until("the relay listening again",
                               [&] { return loop.main().link().is_listening(); }));
        // One upstream attempt per client, not a storm of them.
        EXPECT_EQ(service.accepted, i);
        EXPECT_TRUE(loop.engine().relay().labels().service_side.starts_with("reset due to error: ") ||
                    loop.engine().relay().labels().service_side == "sock closed")
            << loop.engine().relay().labels().service_side;
    }
}

TEST(UpstreamReset, a_host_name_is_looked_up_and_its_addresses_tried_in_turn) {
    // The service listens on 127.0.0.1 only; "localhost" may also give ::1, first.
    test::Loopback loop;
    probe(loop.engine()).relay().set_address(RelayAddress::server, "localhost");
    auto client = loop.connect_client();
    ASSERT_EQ(loop.service().connections(), 1);
    client->send(qbytes(bytes_from_hex(test::frame_2a("4142"))));
    ASSERT_TRUE(wait_until("the frame at the service",
                           [&] { return loop.service().received().size() == 8; }));
    EXPECT_EQ(loop.engine().relay().labels().service_side, "connected");
}

}  // namespace
}  // namespace tovi
