#include "qt_support/loopback.h"

#include "app/sqlite_history_store.h"
#include "support/core_fixture.h"
#include "support/frames.h"
#include "support/room_frames.h"

namespace tovi::test {

std::uint16_t free_port() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

::testing::AssertionResult held_back(QTcpSocket& sender,
                                     const std::function<bool()>& relay_stopped_reading) {
    return wait_until(
        "the relay stops reading the sender while the sender still has bytes "
        "to write",
        [&] { return relay_stopped_reading() && sender.bytesToWrite() > 0; });
}

FakeService::FakeService() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            if (refuse_) {
                s->abort();
                s->deleteLater();
                continue;
            }
            const std::size_t i = sockets_.size();
            sockets_.push_back(s);
            received_.emplace_back();
            QObject::connect(s, &QTcpSocket::readyRead,
                             [this, s, i] { received_[i] += s->readAll(); });
        }
    });
}

QTcpSocket* FakeService::connection(int i) {
    if (sockets_.empty()) return nullptr;
    return sockets_[i < 0 ? sockets_.size() - 1 : static_cast<std::size_t>(i)];
}

QByteArray& FakeService::received(int i) {
    return received_[i < 0 ? received_.size() - 1 : static_cast<std::size_t>(i)];
}

void FakeService::send(const QByteArray& bytes, int i) {
    QTcpSocket* s = connection(i);
    s->write(bytes);
    s->flush();
}

FakeClient::FakeClient(std::uint16_t relay_port) {
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { received_ += socket_.readAll(); });
    socket_.connectToHost(QHostAddress::LocalHost, relay_port);
}

FakeClient::~FakeClient() { socket_.abort(); }

void FakeClient::send(const QByteArray& bytes) {
    socket_.write(bytes);
    socket_.flush();
}

Loopback::Loopback(Boxes boxes, const QString& history_file) {
    const auto set_up = [this](Relay& relay) {
        relay.set_address(RelayAddress::server, "127.0.0.1");
        relay.set_address(RelayAddress::server_port, std::to_string(service_.port()));
    };
    const auto prepare = [this, &history_file](Frm_Main& main) {
        if (history_file.isEmpty()) return;
        auto store = std::make_unique<SqliteHistoryStore>(
            history_file,
            [&main](std::function<void()> answer) { main.post_event(std::move(answer)); });
        history_store_ = store.get();
        main.set_history_store(std::move(store));
    };
    Started started = boxes == Boxes::scripted ? start_on_a_free_port(set_up, prepare)
                                               : start_on_a_free_port<void>(set_up, prepare);
    main_ = std::move(started.main);
    dialogs_ = started.dialogs;
    relay_port_ = started.port;
}

std::unique_ptr<FakeClient> Loopback::connect_client() {
    const int before = service_.connections();
    auto client = std::make_unique<FakeClient>(relay_port_);
    EXPECT_TRUE(wait_until("the client connected and the relay at the service",
                           [&] { return client->connected() && service_.connections() > before; }));
    return client;
}

std::unique_ptr<FakeClient> Loopback::connect_client_speaking_2a() {
    auto client = connect_client();
    const std::size_t before = frames_to_service().size();
    client->send(qbytes(bytes_from_hex(room::client_ph())));
    EXPECT_TRUE(wait_until("the client's first frame at the service",
                           [&] { return frames_to_service().size() == before + 1; }));
    return client;
}

std::vector<std::string> Loopback::frames_to_service() {
    return split_frames_hex(sbytes(service_.received()));
}

std::vector<std::string> Loopback::said_to_service() { return chat_lines_of(frames_to_service()); }

}  // namespace tovi::test
