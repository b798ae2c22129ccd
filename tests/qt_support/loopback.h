#pragma once

// A fake AOL client and a fake AOL service on loopback, around a real Frm_Main.

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <functional>
#include <memory>
#include <type_traits>

#include "app/frm_main.h"
#include "app/sqlite_history_store.h"
#include "qt_support/waiting.h"
#include "support/engine_probe.h"
#include "support/fakes.h"

using tovi::test::probe;

namespace tovi::test {

// Waits until the sender is held back by TCP: the relay has stopped reading it (as
// its own state says) and bytes the sender wrote still wait with it. Once the relay
// has stopped reading a peer that sent far more than any buffer takes, both stay so.
::testing::AssertionResult held_back(QTcpSocket& sender,
                                     const std::function<bool()>& relay_stopped_reading);

// The scripted boxes' answers reach the window as its events, as the real boxes'
// answers do (the window pumps its boxes after each).
inline void answer_through(FakeDialogs& dialogs, Frm_Main& main) {
    dialogs.answer_through([&main](const std::function<void()>& answer) { main.run(answer); });
}

// A port that was free a moment ago.
std::uint16_t free_port();

// The program started as its window's load starts it, its listener on a port that
// was free a moment ago; a port that another program took in between is given up
// for the next free one. `set_up` sets the relay's fields first. With `void` for
// Dialogs the program shows its real boxes.
struct Started {
    std::unique_ptr<Frm_Main> main;
    FakeDialogs* dialogs = nullptr;
    std::uint16_t port = 0;
};
// `before_start` sees the window before its start, as a test's seams need.
template <class Dialogs = FakeDialogs>
Started start_on_a_free_port(const std::function<void(Relay&)>& set_up = {},
                             const std::function<void(Frm_Main&)>& before_start = {});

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
    // With a history file, the program keeps its history there, as it does in
    // the user's data folder.
    explicit Loopback(Boxes boxes = Boxes::scripted, const QString& history_file = {});
    Frm_Main& main() { return *main_; }
    Engine& engine() { return main_->engine(); }
    FakeDialogs& dialogs() { return *dialogs_; }  // scripted boxes only
    FakeService& service() { return service_; }
    std::uint16_t relay_port() const { return relay_port_; }
    // The history's file, when there is one.
    SqliteHistoryStore* history_store() { return history_store_; }
    // Connects a new client and waits until the relay has reached the service.
    std::unique_ptr<FakeClient> connect_client();
    // The same, and the client speaks 2A: its first frame (a "PH") is waited for
    // at the service.
    std::unique_ptr<FakeClient> connect_client_speaking_2a();
    // What the service received, as frames (hex), and the chat lines among them
    // (their markup and all).
    std::vector<std::string> frames_to_service();
    std::vector<std::string> said_to_service();

private:
    FakeService service_;
    FakeDialogs* dialogs_ = nullptr;
    std::unique_ptr<Frm_Main> main_;
    std::uint16_t relay_port_;
    SqliteHistoryStore* history_store_ = nullptr;
};

inline QByteArray qbytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string sbytes(const QByteArray& b) {
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

template <class Dialogs>
Started start_on_a_free_port(const std::function<void(Relay&)>& set_up,
                             const std::function<void(Frm_Main&)>& before_start) {
    Started s;
    for (int attempt = 0; attempt < 20; ++attempt) {
        if constexpr (std::is_void_v<Dialogs>) {
            s.main = std::make_unique<Frm_Main>(nullptr);
        } else {
            auto dialogs = std::make_unique<Dialogs>();
            s.dialogs = dialogs.get();
            s.main = std::make_unique<Frm_Main>(std::move(dialogs));
            answer_through(*s.dialogs, *s.main);
        }
        s.port = free_port();
        Relay& relay = probe(s.main->engine()).relay();
        relay.set_address(RelayAddress::bind_port, std::to_string(s.port));
        if (set_up) set_up(relay);
        if (before_start) before_start(*s.main);
        s.main->start();
        if (relay.bound_port() == s.port) break;
    }
    return s;
}

}  // namespace tovi::test
