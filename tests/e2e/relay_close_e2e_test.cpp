// Closing a connection in order while the other side is still sending: the last
// bytes the closing side sent must still reach the other side.

#include <gtest/gtest.h>

#include <QTimer>

#include "qt_support/loopback.h"
#include "qt_support/platform.h"
#include "support/frames.h"

namespace tovi {
namespace {

using test::qbytes;
using test::sbytes;
using test::wait_until;

// 5A frames, relayed byte for byte, of about the given size in all.
std::string frames_5a(std::size_t total, char fill) {
    std::string out;
    for (unsigned n = 0; out.size() < total; ++n) {
        out += bytes_from_hex(
            test::frame_5a(hex_from_bytes(std::string(4000, static_cast<char>(fill + n % 7)))));
    }
    return out;
}

struct CloseCase {
    const char* name;
    bool client_closes;  // else the service closes
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class RelayClose : public ::testing::TestWithParam<CloseCase> {};

TEST_P(RelayClose, the_last_bytes_arrive_while_the_other_side_keeps_sending) {
    test::Loopback loop;
    auto client = loop.connect_client();
    const std::string hello = bytes_from_hex(test::frame_5a("00"));
    client->send(qbytes(hello));  // names the framing
    ASSERT_TRUE(wait_until("the client's first frame at the service", [&] {
        return loop.service().received().size() == static_cast<qsizetype>(hello.size());
    }));
    QTcpSocket& service = *loop.service().connection();

    QTcpSocket& closing = GetParam().client_closes ? client->socket() : service;
    QTcpSocket& other = GetParam().client_closes ? service : client->socket();
    const QByteArray& arrived =
        GetParam().client_closes ? loop.service().received() : client->received();
    const qsizetype before = arrived.size();

    // The other side never stops talking, so the relay always has its data unread.
    const QByteArray chatter = qbytes(frames_5a(4000, 'c'));
    QTimer flood;
    QObject::connect(&flood, &QTimer::timeout, [&] {
        if (other.state() == QAbstractSocket::ConnectedState && other.bytesToWrite() < 1 << 20)
            other.write(chatter);
    });
    flood.start(0);
    const QByteArray& chatter_arrived =
        GetParam().client_closes ? client->received() : loop.service().received();
    const qsizetype chatter_before = chatter_arrived.size();
    ASSERT_TRUE(wait_until("the other side's chatter through the relay",
                           [&] { return chatter_arrived.size() > chatter_before; }));

    // The closing side ends its stream after its last byte and goes on reading: a
    // close of its own while the relay's data lay unread would reset the connection.
    const std::string last = frames_5a(2 << 20, 'a');
    closing.write(last.data(), static_cast<qint64>(last.size()));
    ASSERT_TRUE(wait_until("the closing side's last bytes written",
                           [&] { return closing.bytesToWrite() == 0; }));
    test::end_stream(closing);

    ASSERT_TRUE(
        wait_until("the closing side's last bytes at the other side",
                   [&] { return arrived.size() - before >= static_cast<qsizetype>(last.size()); }))
        << (arrived.size() - before) << " of " << last.size() << " bytes arrived";
    EXPECT_TRUE(sbytes(arrived.mid(before)) == last);
    flood.stop();
    EXPECT_TRUE(
        wait_until("the relay listening again", [&] { return loop.main().link().is_listening(); }));
}

INSTANTIATE_TEST_SUITE_P(Sides, RelayClose,
                         ::testing::Values(CloseCase{"client_closes", true},
                                           CloseCase{"service_closes", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovi
