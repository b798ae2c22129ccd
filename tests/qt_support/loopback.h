#pragma once

// A fake AOL client and a fake AOL service on loopback, around a real Frm_Main.

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>

#include "app/frm_main.h"
#include "support/fakes.h"

namespace tovi::test {

// A port that was free a moment ago.
std::uint16_t free_port();

// Waits for a condition while the event loop runs.
bool wait_until(const std::function<bool()>& condition, int timeout_ms = 5000);

// Whether the peer of the socket has stopped reading: bytes wait in the socket and
// their count stays put for a while.
bool held_back(QTcpSocket& socket, int timeout_ms);

// The service end: accepts connections and keeps what each one received.
class FakeService {
public:
    FakeService();
    std::uint16_t port() const { return server_.serverPort(); }
    QTcpSocket* connection(int i = -1);  // the latest by default
    int connections() const { return static_cast<int>(sockets_.size()); }
    QByteArray& received(int i = -1);
    void send(const QByteArray& bytes, int i = -1);
    void refuse_next(bool refuse) { refuse_ = refuse; }

private:
    QTcpServer server_;
    std::vector<QTcpSocket*> sockets_;
    std::vector<QByteArray> received_;
    bool refuse_ = false;
};

// The client end.
class FakeClient {
public:
    explicit FakeClient(std::uint16_t relay_port);
    ~FakeClient();
    bool connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    void send(const QByteArray& bytes);
    QByteArray& received() { return received_; }
    QTcpSocket& socket() { return socket_; }

private:
    QTcpSocket socket_;
    QByteArray received_;
};

// The program on loopback: Frm_Main started with its listener on a free port and
// its upstream pointed at a fake service; its boxes scripted, or the real ones.
class Loopback {
public:
    enum class Boxes { scripted, real };
    explicit Loopback(Boxes boxes = Boxes::scripted);
    Frm_Main& main() { return *main_; }
    Engine& engine() { return main_->engine(); }
    FakeDialogs& dialogs() { return *dialogs_; }  // scripted boxes only
    FakeService& service() { return service_; }
    std::uint16_t relay_port() const { return relay_port_; }
    // Connects a new client and waits until the relay has reached the service.
    std::unique_ptr<FakeClient> connect_client();

private:
    FakeService service_;
    FakeDialogs* dialogs_ = nullptr;
    std::unique_ptr<Frm_Main> main_;
    std::uint16_t relay_port_;
};

inline QByteArray qbytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string sbytes(const QByteArray& b) {
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

}  // namespace tovi::test
