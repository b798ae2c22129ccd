// The real relay on loopback between a fake AOL client and a fake service.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <random>

#include "policy/limits.h"
#include "qt_support/loopback.h"
#include "support/frames.h"
#include "support/version_texts.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

using test::bytes;
using test::frame_2a;
using test::frame_5a;
using test::qbytes;
using test::sbytes;
using test::wait_until;

std::vector<unsigned> sequence_numbers(const QByteArray& stream) {
    std::vector<unsigned> seqs;
    for (const std::string& frame : test::split_2a(sbytes(stream)).frames)
        seqs.push_back(test::seq_of(frame));
    return seqs;
}

TEST(RelayEndToEnd, 2a_frames_arrive_renumbered_in_both_directions) {
    test::Loopback loop;
    EXPECT_EQ(loop.main().windowTitle(), QString::fromStdString(test::caption_text()));
    auto client = loop.connect_client();

    client->send(qbytes(bytes(frame_2a("4142", 0x0500) + frame_2a("5048AA", 0x0501))));
    ASSERT_TRUE(wait_until("both frames at the service",
                           [&] { return loop.service().received().size() == 17; }));
    EXPECT_EQ(sequence_numbers(loop.service().received()), (std::vector<unsigned>{1, 2}));

    loop.service().send(qbytes(bytes(frame_2a("4174", 0x7000) + frame_2a("4174BB", 0x7001))));
    ASSERT_TRUE(
        wait_until("both frames at the client", [&] { return client->received().size() == 17; }));
    EXPECT_EQ(sequence_numbers(client->received()), (std::vector<unsigned>{1, 2}));
    EXPECT_EQ(sbytes(client->received()).substr(6, 2), "At");
    EXPECT_EQ(loop.engine().relay().labels().proto, "Type 2A");
    EXPECT_EQ(loop.engine().relay().labels().service_side, "connected");
}

TEST(RelayEndToEnd, 5a_bytes_arrive_identical_under_random_chunking) {
    test::Loopback loop;
    auto client = loop.connect_client();
    std::mt19937 rng(5190);
    std::string up, down;
    for (int i = 0; i < 200; ++i) {
        std::string body(1 + rng() % 300, '\0');
        for (char& c : body) c = static_cast<char>(rng());
        up += bytes(frame_5a(hex_from_bytes(body)));
        down += bytes(frame_5a(hex_from_bytes(body + "x")));
    }
    for (std::size_t at = 0; at < up.size();) {
        const std::size_t n = std::min<std::size_t>(1 + rng() % 700, up.size() - at);
        client->send(qbytes(up.substr(at, n)));
        at += n;
        // Now and then a turn of the event loop, so that the pieces reach the relay
        // in reads of many sizes.
        if (rng() % 4 == 0) QCoreApplication::processEvents();
    }
    ASSERT_TRUE(wait_until("every byte at the service", [&] {
        return loop.service().received().size() >= static_cast<qsizetype>(up.size());
    }));
    EXPECT_EQ(sbytes(loop.service().received()), up);

    for (std::size_t at = 0; at < down.size();) {
        const std::size_t n = std::min<std::size_t>(1 + rng() % 700, down.size() - at);
        loop.service().send(qbytes(down.substr(at, n)));
        at += n;
    }
    ASSERT_TRUE(wait_until("every byte at the client", [&] {
        return client->received().size() >= static_cast<qsizetype>(down.size());
    }));
    EXPECT_EQ(sbytes(client->received()), down);
}

TEST(RelayEndToEnd, the_service_closing_brings_back_the_listener_and_the_counters_run_on) {
    test::Loopback loop;
    auto first = loop.connect_client();
    first->send(qbytes(bytes(frame_2a("4142"))));
    ASSERT_TRUE(wait_until("the first client's frame at the service",
                           [&] { return loop.service().received().size() == 8; }));

    loop.service().connection()->disconnectFromHost();
    ASSERT_TRUE(wait_until("the client dropped", [&] {
        return first->socket().state() == QAbstractSocket::UnconnectedState;
    }));
    ASSERT_TRUE(
        wait_until("the relay listening again", [&] { return loop.main().link().is_listening(); }));
    EXPECT_EQ(loop.engine().relay().labels().client_side, "sock closed");
    EXPECT_EQ(loop.engine().relay().labels().service_side, "sock closed");

    auto second = loop.connect_client();
    second->send(qbytes(bytes(frame_2a("4142"))));
    ASSERT_TRUE(wait_until("the second client's frame at the service",
                           [&] { return loop.service().received().size() == 8; }));
    EXPECT_EQ(sequence_numbers(loop.service().received()), (std::vector<unsigned>{2}));
}

TEST(RelayEndToEnd, a_burst_larger_than_one_read_arrives_whole_and_numbered_in_order) {
    // Far more than the relay reads at a time, in frames that straddle its reads.
    test::Loopback loop;
    auto client = loop.connect_client();
    client->send(qbytes(bytes(frame_2a("4142"))));
    ASSERT_TRUE(wait_until("the client's first frame at the service",
                           [&] { return loop.service().received().size() == 8; }));
    loop.service().received().clear();

    std::mt19937 rng(2023);
    std::string up, down;
    for (int i = 0; i < 3000; ++i) {
        std::string body(1 + rng() % 400, '\0');
        for (char& c : body) c = static_cast<char>(rng());
        up += bytes(frame_2a("4142" + hex_from_bytes(body), 0x0100));
        down += bytes(frame_2a("4174" + hex_from_bytes(body), 0x0200));
    }
    ASSERT_GT(up.size(), 500000u);
    client->send(qbytes(up));
    loop.service().send(qbytes(down));
    const auto all_of = [](const QByteArray& got, const std::string& sent) {
        return got.size() >= static_cast<qsizetype>(sent.size());
    };
    ASSERT_TRUE(wait_until("the whole burst at the service",
                           [&] { return all_of(loop.service().received(), up); }));
    ASSERT_TRUE(wait_until("the whole burst at the client",
                           [&] { return all_of(client->received(), down); }));

    const auto expect_renumbered = [](const QByteArray& got, const std::string& sent,
                                      unsigned first) {
        ASSERT_EQ(got.size(), static_cast<qsizetype>(sent.size()));
        const std::vector<unsigned> seqs = sequence_numbers(got);
        ASSERT_EQ(seqs.size(), 3000u);
        for (std::size_t i = 0; i < seqs.size(); ++i) {
            ASSERT_EQ(seqs[i], first + i) << "frame " << i;
        }
        // Apart from the sequence numbers, every byte as sent.
        std::string masked = sbytes(got);
        std::string expected = sent;
        for (std::size_t pos = 0; pos + 6 <= expected.size();) {
            masked[pos + 2] = masked[pos + 3] = expected[pos + 2] = expected[pos + 3] = 0;
            pos += 6 + ((static_cast<unsigned char>(expected[pos + 4]) << 8) |
                        static_cast<unsigned char>(expected[pos + 5]));
        }
        EXPECT_TRUE(masked == expected);
    };
    expect_renumbered(loop.service().received(), up, 2);
    expect_renumbered(client->received(), down, 1);
}

TEST(RelayEndToEnd, a_client_that_stops_reading_holds_the_service_back_instead_of_filling_memory) {
    test::Loopback loop;
    QTcpSocket slow;
    slow.connectToHost(QHostAddress::LocalHost, loop.relay_port());
    ASSERT_TRUE(wait_until("the client connected",
                           [&] { return slow.state() == QAbstractSocket::ConnectedState; }));
    ASSERT_TRUE(
        wait_until("the relay at the service", [&] { return loop.service().connections() == 1; }));
    // The client takes in next to nothing until told to.
    slow.setReadBufferSize(4096);
    slow.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 64 * 1024);
    loop.service().connection()->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption,
                                                 64 * 1024);
    slow.write(qbytes(bytes(frame_2a("4142"))));
    ASSERT_TRUE(wait_until("the client's first frame at the service",
                           [&] { return loop.service().received().size() == 8; }));

    std::string frames;
    for (int i = 0; i < 12000; ++i) frames += bytes(frame_2a("4174" + std::string(1996, 'E')));
    loop.service().send(qbytes(frames));
    QTcpSocket& service_end = *loop.service().connection();
    // The service is held back: what it wrote stays with it, not with the relay.
    ASSERT_TRUE(test::held_back(service_end, [&] {
        return loop.main().link().backlog(Side::Client) > limits::kMaxBacklog;
    }));
    EXPECT_LE(loop.main().link().backlog(Side::Client), limits::kMaxBacklog + 128 * 1024);

    // Once the client reads again, everything arrives.
    slow.setReadBufferSize(0);
    QByteArray received;
    QObject::connect(&slow, &QTcpSocket::readyRead, [&] { received += slow.readAll(); });
    received += slow.readAll();
    ASSERT_TRUE(wait_until("every frame at the client", [&] {
        return received.size() >= static_cast<qsizetype>(frames.size());
    }));
    EXPECT_EQ(received.size(), static_cast<qsizetype>(frames.size()));
    EXPECT_EQ(sequence_numbers(received).size(), 12000u);
}

// The relay writes straight to the system while its own buffer is empty, and
// buffers what the system does not take: to a client that reads slowly, part of
// the stream goes one way and part the other, and the bytes must keep their order.
TEST(RelayEndToEnd, a_slow_client_gets_every_byte_in_order_when_writes_are_partly_buffered) {
    test::Loopback loop;
    QTcpSocket slow;
    slow.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 16 * 1024);
    slow.connectToHost(QHostAddress::LocalHost, loop.relay_port());
    ASSERT_TRUE(wait_until("the client connected",
                           [&] { return slow.state() == QAbstractSocket::ConnectedState; }));
    ASSERT_TRUE(
        wait_until("the relay at the service", [&] { return loop.service().connections() == 1; }));
    slow.setReadBufferSize(4096);
    slow.write(qbytes(bytes(frame_5a("0000"))));
    ASSERT_TRUE(wait_until("the client's first frame at the service",
                           [&] { return loop.service().received().size() == 7; }));

    // More than the system buffers for the client, so that the relay's own buffer
    // fills while the client reads nothing.
    std::mt19937 rng(1999);
    std::string down;
    while (down.size() < 12'000'000) {
        std::string body(1 + rng() % 2000, '\0');
        for (char& c : body) c = static_cast<char>(rng());
        down += bytes(frame_5a(hex_from_bytes(body)));
    }
    loop.service().send(qbytes(down));
    ASSERT_TRUE(wait_until("bytes waiting in the relay for the client",
                           [&] { return loop.main().link().backlog(Side::Client) > 0; }));

    // Then a piece at a time, the event loop running in between.
    slow.setReadBufferSize(256 * 1024);
    QByteArray received;
    ASSERT_TRUE(wait_until("the whole stream at the client", [&] {
        received += slow.read(256 * 1024);
        return received.size() >= static_cast<qsizetype>(down.size());
    }));
    ASSERT_EQ(received.size(), static_cast<qsizetype>(down.size()));
    EXPECT_TRUE(sbytes(received) == down);
}

TEST(RelayEndToEnd, a_second_client_is_refused_while_one_is_connected) {
    test::Loopback loop;
    auto first = loop.connect_client();
    // The relay stops listening while it has a client.
    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, loop.relay_port());
    ASSERT_TRUE(wait_until("the second client refused",
                           [&] { return second.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(second.error(), QAbstractSocket::ConnectionRefusedError);
    EXPECT_EQ(loop.service().connections(), 1);
    EXPECT_TRUE(first->connected());
}

TEST(RelayEndToEnd, binding_a_port_in_use_shows_the_failure_message_and_label) {
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, 0));
    auto dialogs = std::make_unique<test::FakeDialogs>();
    test::FakeDialogs& boxes = *dialogs;
    Frm_Main main(std::move(dialogs));
    test::answer_through(boxes, main);
    probe(main.engine()).relay().set_address(RelayAddress::bind_port,
                                      std::to_string(squatter.serverPort()));
    main.start();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text,
              "Error binding socket to 127.0.0.1:" + std::to_string(squatter.serverPort()) +
                  " You must set a new address in 'Proxy Settings'");
    EXPECT_EQ(
        main.engine().relay().labels().client_side,
        "Error binding socket, please set new address/port to use tovi or connection will fail.");
    main.show();
    main.choose_page("Opt_proxy");
    auto* label = main.findChild<QLabel*>("lbl_stat1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), main.engine().relay().labels().client_side);
}

TEST(RelayEndToEnd, an_unreachable_service_resets_with_the_socket_error) {
    test::Loopback loop;
    probe(loop.engine()).relay().set_address(RelayAddress::server_port, std::to_string(test::free_port()));
    test::FakeClient client(loop.relay_port());
    ASSERT_TRUE(wait_until("the relay reset with the error", [&] {
        return loop.engine().relay().labels().service_side.starts_with("reset due to error: ");
    }));
    // Worded alike on every system.
    EXPECT_EQ(loop.engine().relay().labels().service_side, "reset due to error: Connection refused");
    EXPECT_EQ(loop.engine().relay().labels().client_side, "closed");
    ASSERT_TRUE(wait_until("the client dropped", [&] {
        return client.socket().state() == QAbstractSocket::UnconnectedState;
    }));
    EXPECT_TRUE(loop.main().link().is_listening());
}

}  // namespace
}  // namespace tovi
