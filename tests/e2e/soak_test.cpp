// The soak: the real relay (Frm_Main with its Qt sockets) on loopback between a fake
// AOL client and a fake service, through many successive client connections.
//
// Each connection carries mixed 2A traffic in both directions (a room entry with its
// roster, joins and leaves, chat lines that the relay drops, eject confirmations,
// notices, plain frames of every size) or, on some connections, 5A frames. Both
// peers write in random pieces of 1 byte to several KB with random small pauses.
// The client or the service then closes (the end of its stream after its last
// byte) or resets at a random point, or closes once everything has arrived; the
// service sometimes resets or closes the upstream connection as it accepts it, or
// is not listening at all.
//
// After each connection: what arrived is, frame for frame and byte for byte, the
// start of what was sent (all of it after a close once everything had arrived,
// and all the closing side sent after an orderly close); each direction's 2A
// frames carry consecutive numbers that run on from the relay's series; the relay
// listens again. After the run: the process holds as many file descriptors as
// after the first ten connections, the relay no socket, and the resident memory
// has grown by no more than the allocator's noise since its plateau, measured once
// the first tenth of the connections (1,000 of the full soak's) has filled what
// fills early.
//
// The normal test command makes 100 connections. The full soak makes 10,000 (about
// three minutes):
//   TOVI_SOAK_FULL=1 ./build/tests/tovi_shell_tests --gtest_filter='Soak*'
// and TOVI_SOAK_CONNECTIONS=<n> makes n.
// Every run prints its seed; TOVI_SOAK_SEED=<seed> replays the same traffic, cuts,
// pauses and endings (socket timing aside).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <random>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "qt_support/loopback.h"
#include "qt_support/platform.h"
#include "support/random_input.h"
#include "support/frames.h"
#include "support/room_frames.h"
#include "support/room_scenario.h"
#include "support/engine_probe.h"

using tovi::test::probe;

#if defined(__SANITIZE_ADDRESS__)
#define TOVI_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVI_SOAK_ASAN 1
#endif
#endif

namespace tovi {
namespace {

using test::qbytes;
using test::sbytes;
namespace room = test::room;
using Rng = std::mt19937_64;

// ---------------------------------------------------------------------------
// The event loop.

// Runs the event loop until the condition holds or the safety net's time is up.
// Socket events wake it at once; a short timer makes sure the deadline is seen.
bool run_until(const std::function<bool()>& condition, int timeout_ms = test::kSafetyNetMs) {
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.start(1);
    while (!condition()) {
        if (clock.elapsed() > timeout_ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void run_for(int ms) {
    QElapsedTimer clock;
    clock.start();
    run_until([&] { return clock.elapsed() >= ms; });
}

// Lets everything that is already due happen: deferred deletes, late socket events.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// ---------------------------------------------------------------------------
// The two peers.

// One end of a connection and everything it received.
class Peer {
public:
    explicit Peer(QTcpSocket* socket) : socket_(socket) {
        QObject::connect(socket_, &QTcpSocket::readyRead, socket_,
                         [this] { received_ += socket_->readAll(); });
        QObject::connect(socket_, &QTcpSocket::connected, socket_,
                         [this] { was_connected_ = true; });
        QObject::connect(socket_, &QTcpSocket::disconnected, socket_, [this] {
            if (socket_->isOpen()) received_ += socket_->readAll();
        });
        if (socket_->state() == QAbstractSocket::ConnectedState) was_connected_ = true;
    }
    ~Peer() {
        socket_->disconnect();
        socket_->abort();
        delete socket_;
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    QTcpSocket& socket() { return *socket_; }
    const QByteArray& received() const { return received_; }
    bool live() const { return socket_->state() == QAbstractSocket::ConnectedState; }
    // Closed, reset, or refused: nothing more will come or go.
    bool gone() const {
        return socket_->state() == QAbstractSocket::UnconnectedState &&
               (was_connected_ || socket_->error() != QAbstractSocket::UnknownSocketError);
    }
    void send(std::string_view bytes) {
        socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
        socket_->flush();
    }
    // An orderly close: the end of the stream follows the last byte written, and
    // reading goes on until the relay closes too. (Closing the socket outright while
    // the relay's data lay unread in it would reset the connection.)
    void end_stream() {
        QTcpSocket* s = socket_;
        const auto shut = [s] { test::end_stream(*s); };
        if (s->bytesToWrite() == 0) {
            shut();
            return;
        }
        QObject::connect(s, &QAbstractSocket::bytesWritten, s, [s, shut] {
            if (s->bytesToWrite() == 0) shut();
        });
    }

private:
    QTcpSocket* socket_;
    QByteArray received_;
    bool was_connected_ = false;
};

// How the service answers the relay's upstream connection.
enum class Upstream { accept, reset_on_accept, close_on_accept, not_listening };

// The service end: one port for the whole run; the connections of the current
// client connection only.
class SoakService {
public:
    SoakService() {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        port_ = server_.serverPort();
        QObject::connect(&server_, &QTcpServer::newConnection, &server_,
                         [this] { take_connections(); });
    }
    std::uint16_t port() const { return port_; }

    void new_round(Upstream answer) {
        connections_.clear();
        answer_ = answer;
        if (answer == Upstream::not_listening) {
            server_.close();
        } else if (!server_.isListening()) {
            EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, port_))
                << "the service cannot listen again";
        }
    }
    // The round's upstream connection, once accepted.
    Peer* connection() { return connections_.empty() ? nullptr : connections_.front().get(); }
    int connections() const { return static_cast<int>(connections_.size()); }

private:
    void take_connections() {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            s->setParent(nullptr);
            if (answer_ == Upstream::reset_on_accept || answer_ == Upstream::close_on_accept) {
                if (answer_ == Upstream::reset_on_accept) test::reset_connection(*s);
                delete s;  // a close, not a reset
                continue;
            }
            connections_.push_back(std::make_unique<Peer>(s));
        }
    }

    QTcpServer server_;
    std::uint16_t port_ = 0;
    Upstream answer_ = Upstream::accept;
    std::vector<std::unique_ptr<Peer>> connections_;
};

// ---------------------------------------------------------------------------
// Traffic.

int pick(Rng& rng, int n) {
    return static_cast<int>(test::pick(rng, static_cast<std::size_t>(n)));
}
bool chance(Rng& rng, int percent) { return pick(rng, 100) < percent; }
using test::random_bytes;

std::string random_text(Rng& rng, std::size_t n) {
    static constexpr std::string_view kWords[] = {"hi",  "lol",  "<b>",   "</b>", "&amp;",
                                                  "brb", "<BR>", "a/s/l", "ok"};
    std::string s;
    while (s.size() < n) {
        s += kWords[static_cast<std::size_t>(pick(rng, std::size(kWords)))];
        s += ' ';
    }
    s.resize(n);
    return s;
}

// Short enough for every one-digit name form.
std::string room_name(Rng& rng) {
    static constexpr std::string_view kNames[] = {"Ann",     "Bob",    "Carol", "Dave",
                                                  "Eve Lyn", "frank9", "Gus",   "Hal O"};
    return std::string(kNames[static_cast<std::size_t>(pick(rng, std::size(kNames)))]);
}

// Chat lines run on streams that are neither the room's nor the events' own, so
// that whether a frame is forwarded never depends on where an earlier connection
// was cut.
std::string chat_stream(Rng& rng) {
    static constexpr std::string_view kStreams[] = {"2E4F", "3A5B", "6C7D"};
    return std::string(kStreams[static_cast<std::size_t>(pick(rng, std::size(kStreams)))]);
}

std::string frame_of(std::string_view token, const std::string& body, Rng& rng) {
    return bytes_from_hex(test::frame_2a(hex_from_bytes(std::string(token) + body),
                                         static_cast<std::uint16_t>(rng())));
}

// What one side sends on a connection: its bytes, where each frame in them ends,
// and whether the relay passes the frame on (on 2A it drops chat lines and the
// notices it acts on; on 5A it passes everything).
struct Sent {
    std::string bytes;
    std::vector<std::size_t> ends;
    std::vector<bool> passes;

    void add(std::string_view frame, bool passed) {
        bytes += frame;
        ends.push_back(bytes.size());
        passes.push_back(passed);
    }
    // Of the frames whole within the first n bytes, those the relay passes on.
    std::vector<std::string> passed(std::size_t n) const {
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t i = 0; i < ends.size() && ends[i] <= n; start = ends[i], ++i) {
            if (passes[i]) out.push_back(bytes.substr(start, ends[i] - start));
        }
        return out;
    }
    // The length of the whole frames within the first n bytes.
    std::size_t whole(std::size_t n) const {
        std::size_t w = 0;
        for (std::size_t end : ends) {
            if (end > n) break;
            w = end;
        }
        return w;
    }
};

struct Traffic {
    Sent up;    // client to service
    Sent down;  // service to client
};

// One connection in ten carries five times the traffic, so that the socket buffers
// fill and the writers wait.
int scale(Rng& rng) { return chance(rng, 10) ? 5 : 1; }

Traffic traffic_2a(Rng& rng) {
    Traffic t;
    const int heavy = scale(rng);
    // Every client frame is passed on: the packet filter is off, and a "BR" frame
    // only brings a room join before it.
    const int up_count = 1 + pick(rng, 40 * heavy);
    for (int i = 0; i < up_count; ++i) {
        const int kind = pick(rng, 10);
        if (kind < 3) {
            t.up.add(
                frame_of("PH", random_bytes(rng, static_cast<std::size_t>(pick(rng, 200))), rng),
                true);
        } else if (kind < 4) {
            t.up.add(
                frame_of("BR", random_bytes(rng, 2 + static_cast<std::size_t>(pick(rng, 30))), rng),
                true);
        } else if (kind < 9) {
            t.up.add(
                frame_of("Zq", random_bytes(rng, static_cast<std::size_t>(pick(rng, 400))), rng),
                true);
        } else {
            t.up.add(
                frame_of("Lg", random_bytes(rng, 1000 + static_cast<std::size_t>(pick(rng, 5000))),
                         rng),
                true);
        }
    }

    auto add = [&](const std::string& hex, bool passed) {
        t.down.add(bytes_from_hex(hex), passed);
    };
    if (chance(rng, 70)) {
        for (const std::string& f : test::room_entry_with_roster()) add(f, true);
    }
    const int events = pick(rng, 60 * heavy);
    for (int i = 0; i < events; ++i) {
        switch (pick(rng, 12)) {
            case 0:
                add(room::join(room_name(rng), static_cast<room::JoinForm>(pick(rng, 3))), true);
                break;
            case 1:
                add(room::leave(room_name(rng), static_cast<room::LeaveForm>(pick(rng, 2))), true);
                break;
            case 2:
            case 3:
                add(room::chat_line({room_name(rng), chance(rng, 30)},
                                    random_text(rng, 1 + pick(rng, 200)), chat_stream(rng)),
                    false);
                break;
            case 4: {
                // A line in three frames, delivered with its last.
                const std::string stream = chat_stream(rng);
                const std::string a = random_text(rng, 1 + pick(rng, 80));
                const std::string b = random_text(rng, 1 + pick(rng, 80));
                const std::string c = random_text(rng, 1 + pick(rng, 80));
                const auto total = static_cast<unsigned>(a.size() + b.size() + c.size());
                add(room::chat_first({room_name(rng)}, a, total, total <= 255 && chance(rng, 50),
                                     stream),
                    false);
                add(room::chat_middle(b, stream), false);
                add(room::chat_last(c, {}, stream), false);
                break;
            }
            case 5:
                add(room::confirmation(room_name(rng), static_cast<room::NameForm>(pick(rng, 2))),
                    true);
                break;
            case 6:
                add(room::token_frame("At", hex_from_bytes(random_bytes(rng, 2 + pick(rng, 300)))),
                    true);
                break;
            case 7:
                add(room::at_frame("0123", hex_from_bytes(random_bytes(rng, 2 + pick(rng, 100)))),
                    true);
                break;
            case 8:
                add(room::token_frame("Xo",
                                      hex_from_bytes(random_bytes(rng, 1000 + pick(rng, 5000)))),
                    true);
                break;
            case 9:
                add(chance(rng, 50) ? room::rate_limit() : room::room_full(), false);
                break;
            default:
                add(room::token_frame("Pl", hex_from_bytes(random_bytes(rng, 1 + pick(rng, 500)))),
                    true);
                break;
        }
    }
    return t;
}

Sent stream_5a(Rng& rng, int heavy) {
    Sent s;
    const int count = 1 + pick(rng, 25 * heavy);
    for (int i = 0; i < count; ++i) {
        const std::size_t rest =
            1 + static_cast<std::size_t>(chance(rng, 10) ? pick(rng, 6000) : pick(rng, 400));
        s.add(bytes_from_hex(test::frame_5a(hex_from_bytes(random_bytes(rng, rest)),
                                            hex_from_bytes(random_bytes(rng, 2)))),
              true);
    }
    return s;
}

Traffic traffic_5a(Rng& rng) {
    const int heavy = scale(rng);
    Sent up = stream_5a(rng, heavy);
    return {std::move(up), stream_5a(rng, heavy)};
}

// 1 byte to several KB, mostly small.
std::size_t piece_size(Rng& rng) {
    const int r = pick(rng, 100);
    if (r < 35) return 1 + static_cast<std::size_t>(pick(rng, 8));
    if (r < 70) return 9 + static_cast<std::size_t>(pick(rng, 248));
    if (r < 90) return 257 + static_cast<std::size_t>(pick(rng, 1792));
    return 2049 + static_cast<std::size_t>(pick(rng, 6000));
}

// Between two writes: none, a turn of the event loop, or a few milliseconds of it.
void small_pause(Rng& rng) {
    const int r = pick(rng, 100);
    if (r < 40) return;
    if (r < 85) {
        settle();
        return;
    }
    run_for(1 + pick(rng, 3));
}

// ---------------------------------------------------------------------------
// Reading what arrived.

// The tail is the start of a frame whose rest never came.
using Frames2A = test::Split2A;
using test::split_2a;

std::string unnumbered(std::string frame) {
    if (frame.size() >= 4) frame[2] = frame[3] = '\0';
    return frame;
}

// How many numbers a direction's counter gave out between two readings.
std::size_t numbered(std::uint16_t from, std::uint16_t to) {
    return static_cast<std::uint16_t>(to - from);
}

std::string token_of(std::string_view frame) {
    return frame.size() >= 8 ? std::string(frame.substr(6, 2)) : "";
}

// Frames the program writes of its own: chat lines and ejects ("AE"), room joins ("Ko").
bool injected(std::string_view frame) {
    const std::string token = token_of(frame);
    return token == "AE" || token == "Ko";
}

// The frames that arrived carry first + 0, first + 1, ... (16-bit); a partial last
// frame carries the next one.
void expect_consecutive(const Frames2A& got, std::uint16_t first, const char* direction) {
    for (std::size_t i = 0; i < got.frames.size(); ++i) {
        const unsigned want = static_cast<std::uint16_t>(first + i);
        if (test::seq_of(got.frames[i]) != want) {
            ADD_FAILURE() << direction << ": frame " << i << " of " << got.frames.size()
                          << " carries " << test::seq_of(got.frames[i]) << ", expected " << want;
            return;
        }
    }
    if (!got.tail.empty()) {
        EXPECT_EQ(static_cast<unsigned char>(got.tail[0]), 0x2A)
            << direction << ": a partial frame is not a frame";
        if (got.tail.size() >= 4) {
            EXPECT_EQ(test::seq_of(got.tail),
                      static_cast<unsigned>(static_cast<std::uint16_t>(first + got.frames.size())))
                << direction;
        }
    }
}

// ---------------------------------------------------------------------------
// The run.

enum class Ending {
    client_closes_after_all,   // both sides' data has arrived, then the client closes
    service_closes_after_all,  // ... then the service closes
    client_closes,             // at a point of its own stream
    service_closes,
    client_resets,
    service_resets,
};
constexpr int kEndings = 6;

struct Plan {
    bool five_a = false;
    Upstream upstream = Upstream::accept;
    Ending ending = Ending::client_closes_after_all;
    double at = 1.0;  // where in its own stream the ending side closes or resets

    bool after_all() const {
        return ending == Ending::client_closes_after_all ||
               ending == Ending::service_closes_after_all;
    }
    bool client_ends() const {
        return ending == Ending::client_closes_after_all || ending == Ending::client_closes ||
               ending == Ending::client_resets;
    }
    bool resets() const {
        return ending == Ending::client_resets || ending == Ending::service_resets;
    }
};

std::string describe(const Plan& p) {
    static constexpr const char* kEndingNames[] = {
        "client closes after all", "service closes after all",
        "client closes",           "service closes",
        "client resets",           "service resets"};
    static constexpr const char* kUpstreamNames[] = {"accepted", "reset on accept",
                                                     "closed on accept", "not listening"};
    std::string s = p.five_a ? "5A" : "2A";
    s += std::string(", upstream ") + kUpstreamNames[static_cast<int>(p.upstream)];
    s += std::string(", ") + kEndingNames[static_cast<int>(p.ending)];
    if (!p.after_all()) s += " at " + std::to_string(p.at);
    return s;
}

// What a connection must have delivered.
struct Outcome {
    std::size_t up_sent = 0;    // bytes the client wrote
    std::size_t down_sent = 0;  // bytes the service wrote
    // Every whole frame a side wrote must have arrived: both sides after a clean
    // close, the closing side's after an orderly close once the relay was relaying.
    bool up_complete = false;
    bool down_complete = false;
    bool after_all = false;
};

struct Figures {
    int fds = 0;
    long rss_kb = 0;
    int sockets = 0;  // socket objects the relay still holds
    // The history: it fills all through the run, up to its bounds, a few rows a
    // connection.
    std::size_t history_rows = 0;
    long history_kb = 0;
};

class Soak {
public:
    explicit Soak(std::uint64_t seed) : rng_(seed) {
        auto dialogs = std::make_unique<test::FakeDialogs>();
        dialogs_ = dialogs.get();
        main_ = std::make_unique<Frm_Main>(std::move(dialogs));
        test::answer_through(*dialogs_, *main_);
        relay_port_ = test::free_port();
        Relay& relay = probe(main_->engine()).relay();
        relay.set_address(RelayAddress::bind_port, std::to_string(relay_port_));
        relay.set_address(RelayAddress::server, "127.0.0.1");
        relay.set_address(RelayAddress::server_port, std::to_string(service_.port()));
        main_->start();
        c2s_ = counter(Direction::ClientToServer);
        s2c_ = counter(Direction::ServerToClient);
    }

    Engine& engine() { return main_->engine(); }
    bool listening() {
        return main_->link().is_listening() && main_->link().listening_port() == relay_port_;
    }

    // One client connection from connect to close; false when the run must stop.
    bool round(int index);

    // Quiet figures: nothing in flight, the chat queue emptied (its lines are the
    // room's, not the relay's), freed memory given back.
    Figures figures() {
        // A closed connection's socket lives on until its peer has closed too.
        run_until([&] { return relay_sockets() == 0; });
        settle();
        queued_lines = std::max(queued_lines, engine().chat().lines().size());
        probe(engine()).chat().clear();
        service_.new_round(
            Upstream::accept);  // the service's listener counts, whatever the last connection did
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
        return {test::open_handles(), test::resident_kb(), relay_sockets(),
                engine().history().rows().size(),
                static_cast<long>(engine().history().bytes() / 1024)};
    }

    int boxes = 0;
    int refused = 0;
    int five_a = 0;
    int clean = 0;
    int resets = 0;
    std::size_t bytes_sent = 0;
    std::size_t queued_lines = 0;

private:
    std::uint16_t counter(Direction d) { return engine().relay().framer_2a().counter(d); }
    int relay_sockets() {
        return static_cast<int>(main_->link().findChildren<QTcpSocket*>().size());
    }
    Plan make_plan();
    void check(const Plan& plan, const Traffic& traffic, const Outcome& outcome,
               const std::string& at_service, const std::string& at_client);

    Rng rng_;
    SoakService service_;
    test::FakeDialogs* dialogs_ = nullptr;
    std::unique_ptr<Frm_Main> main_;
    std::uint16_t relay_port_ = 0;
    // The relay's series at the end of the last connection.
    std::uint16_t c2s_ = 0;
    std::uint16_t s2c_ = 0;
};

Plan Soak::make_plan() {
    Plan p;
    p.five_a = chance(rng_, 20);
    const int u = pick(rng_, 20);
    p.upstream = u == 0   ? Upstream::reset_on_accept
                 : u == 1 ? Upstream::close_on_accept
                 : u == 2 ? Upstream::not_listening
                          : Upstream::accept;
    p.ending = static_cast<Ending>(pick(rng_, kEndings));
    const int a = pick(rng_, 10);
    p.at = a == 0 ? 0.0 : a == 1 ? 1.0 : std::uniform_real_distribution<double>(0.0, 1.0)(rng_);
    return p;
}

bool Soak::round(int index) {
    const Plan plan = make_plan();
    const Traffic traffic = plan.five_a ? traffic_5a(rng_) : traffic_2a(rng_);
    SCOPED_TRACE("connection " + std::to_string(index + 1) + ": " + describe(plan));
    five_a += plan.five_a;
    refused += plan.upstream != Upstream::accept;
    resets += plan.resets();

    // The counters run on from the last connection: nothing numbers a frame between two.
    EXPECT_EQ(counter(Direction::ClientToServer), c2s_);
    EXPECT_EQ(counter(Direction::ServerToClient), s2c_);

    service_.new_round(plan.upstream);
    Peer client(new QTcpSocket);
    client.socket().connectToHost(QHostAddress::LocalHost, relay_port_);

    struct Writer {
        const std::string& data;
        std::size_t pos = 0;
        std::size_t stop = 0;  // where this side ends, if it is the ending side
        bool ends_here = false;
        bool ended = false;
    };
    Writer up{traffic.up.bytes};
    Writer down{traffic.down.bytes};
    up.stop = up.data.size();
    down.stop = down.data.size();
    if (!plan.after_all()) {
        Writer& ender = plan.client_ends() ? up : down;
        ender.ends_here = true;
        ender.stop = static_cast<std::size_t>(plan.at * static_cast<double>(ender.data.size()));
    }

    Outcome outcome;
    auto end_side = [&](Peer& peer) {
        // An orderly close once the relay relays (the service has heard from it)
        // must deliver all the closing side sent.
        const bool relaying = service_.connection() && !service_.connection()->received().isEmpty();
        if (!plan.resets() && !plan.after_all() && relaying) {
            (&peer == &client ? outcome.up_complete : outcome.down_complete) = true;
        }
        if (plan.resets()) {
            test::reset_connection(peer.socket());
        } else {
            peer.end_stream();
        }
    };

    QElapsedTimer clock;
    clock.start();
    auto stuck = [&] {
        if (clock.elapsed() < test::kSafetyNetMs) return false;
        ADD_FAILURE() << "the connection made no progress; relay: "
                      << engine().relay().labels().client_side << " / "
                      << engine().relay().labels().service_side;
        return true;
    };
    while (true) {
        Peer* upstream = service_.connection();
        const bool client_can = client.live() && !up.ended;
        const bool service_can = upstream && upstream->live() && !down.ended;
        if (client_can && up.ends_here && up.pos == up.stop) {
            end_side(client);
            up.ended = true;
            continue;
        }
        if (service_can && down.ends_here && down.pos == down.stop) {
            end_side(*upstream);
            down.ended = true;
            continue;
        }
        const bool client_has = client_can && up.pos < up.stop;
        const bool service_has = service_can && down.pos < down.stop;
        if (!client_has && !service_has) {
            // A side is done when it has written all it had, and ended if it is to end.
            const bool client_done = client.gone() || (up.ends_here ? up.ended : up.pos == up.stop);
            const bool service_done = (upstream && upstream->gone()) ||
                                      (down.ends_here ? down.ended : down.pos == down.stop);
            if (client_done && (service_done || client.gone())) break;
            if (stuck()) return false;
            run_for(1);  // the connection is still coming up or going down
            continue;
        }
        Writer& w = client_has && (!service_has || chance(rng_, 50)) ? up : down;
        Peer& to = &w == &up ? client : *upstream;
        const std::size_t n = std::min(piece_size(rng_), w.stop - w.pos);
        to.send(std::string_view(w.data).substr(w.pos, n));
        w.pos += n;
        bytes_sent += n;
        small_pause(rng_);
    }
    outcome.up_sent = up.pos;
    outcome.down_sent = down.pos;

    if (plan.after_all() && plan.upstream == Upstream::accept) {
        // Wait until both sides have everything that was sent, then close cleanly.
        const std::size_t up_frames = traffic.up.passed(traffic.up.bytes.size()).size();
        const std::size_t down_frames = traffic.down.passed(traffic.down.bytes.size()).size();
        const bool delivered = run_until([&] {
            if (client.gone()) return true;
            Peer* upstream = service_.connection();
            if (!upstream) return false;  // a service with nothing to say may not have accepted yet
            if (plan.five_a) {
                return upstream->received().size() ==
                           static_cast<qsizetype>(traffic.up.bytes.size()) &&
                       client.received().size() ==
                           static_cast<qsizetype>(traffic.down.bytes.size());
            }
            const Frames2A up_got = split_2a(sbytes(upstream->received()));
            const auto relayed = std::count_if(up_got.frames.begin(), up_got.frames.end(),
                                               [](const std::string& f) { return !injected(f); });
            return static_cast<std::size_t>(relayed) == up_frames &&
                   split_2a(sbytes(client.received())).frames.size() == down_frames;
        });
        EXPECT_TRUE(delivered) << "not everything sent arrived";
        Peer* upstream = service_.connection();
        EXPECT_TRUE(upstream && !client.gone())
            << "the relay dropped a connection that was relaying";
        if (upstream && !client.gone()) {
            end_side(plan.ending == Ending::client_closes_after_all ? client : *upstream);
        }
        outcome.up_complete = outcome.down_complete = outcome.after_all = true;
        ++clean;
    }

    // The connection ends on both sides and the relay listens again.
    const bool ended = run_until([&] {
        Peer* upstream = service_.connection();
        return client.gone() && (!upstream || upstream->gone()) && listening() &&
               !main_->link().is_connected(Side::Client) &&
               !main_->link().is_connected(Side::Server);
    });
    settle();
    if (!ended) {
        Peer* upstream = service_.connection();
        ADD_FAILURE() << "the connection did not end, or the relay does not listen again; relay: "
                      << engine().relay().labels().client_side << " / " << engine().relay().labels().service_side
                      << "; client gone " << client.gone() << ", service side gone "
                      << (!upstream || upstream->gone()) << ", listening " << listening()
                      << ", relay sockets " << relay_sockets();
        return false;
    }
    EXPECT_LE(service_.connections(), 1)
        << "the relay connected upstream more than once for one client";

    const std::string at_service =
        service_.connection() ? sbytes(service_.connection()->received()) : "";
    check(plan, traffic, outcome, at_service, sbytes(client.received()));
    c2s_ = counter(Direction::ClientToServer);
    s2c_ = counter(Direction::ServerToClient);

    boxes += static_cast<int>(dialogs_->boxes().size());
    dialogs_->boxes().clear();
    return !::testing::Test::HasFailure();
}

void Soak::check(const Plan& plan, const Traffic& traffic, const Outcome& outcome,
                 const std::string& at_service, const std::string& at_client) {
    const std::uint16_t c2s_now = counter(Direction::ClientToServer);
    const std::uint16_t s2c_now = counter(Direction::ServerToClient);

    if (plan.upstream != Upstream::accept) {
        // The service never spoke: the client hears nothing.
        EXPECT_EQ(at_client.size(), 0u);
        if (plan.upstream == Upstream::not_listening) {
            EXPECT_EQ(service_.connections(), 0);
        }
    }

    if (plan.five_a) {
        // Unchanged and in order: what arrived is the start of what was sent.
        EXPECT_LE(at_service.size(), outcome.up_sent);
        EXPECT_TRUE(std::string_view(traffic.up.bytes).starts_with(at_service))
            << "5A client to service: bytes differ";
        EXPECT_LE(at_client.size(), outcome.down_sent);
        EXPECT_TRUE(std::string_view(traffic.down.bytes).starts_with(at_client))
            << "5A service to client: bytes differ";
        if (outcome.up_complete) {
            EXPECT_EQ(at_service.size(), traffic.up.whole(outcome.up_sent))
                << "5A client to service: bytes lost";
        }
        if (outcome.down_complete) {
            EXPECT_EQ(at_client.size(), traffic.down.whole(outcome.down_sent))
                << "5A service to client: bytes lost";
        }
        // A 5A connection takes no 2A numbers.
        EXPECT_EQ(c2s_now, c2s_);
        EXPECT_EQ(s2c_now, s2c_);
        return;
    }

    // Client to service: the client's frames in order, with the program's own among
    // them; a room join stands right before each "BR" frame that asked for it.
    const Frames2A up = split_2a(at_service);
    const std::vector<std::string> up_expected = traffic.up.passed(outcome.up_sent);
    expect_consecutive(up, static_cast<std::uint16_t>(c2s_ + 1), "client to service");
    EXPECT_LE(up.frames.size(), numbered(c2s_, c2s_now))
        << "more frames arrived than were numbered";
    std::size_t relayed = 0;
    for (std::size_t i = 0; i < up.frames.size(); ++i) {
        const std::string& f = up.frames[i];
        const std::string token = token_of(f);
        if (token == "Ko") {
            EXPECT_TRUE(i + 1 == up.frames.size() || token_of(up.frames[i + 1]) == "BR")
                << "a room join without the client's BR after it, frame " << i;
            continue;
        }
        if (injected(f)) continue;
        if (token == "BR") {
            EXPECT_TRUE(i > 0 && token_of(up.frames[i - 1]) == "Ko")
                << "a BR frame without its room join, frame " << i;
        }
        if (relayed >= up_expected.size() || unnumbered(f) != unnumbered(up_expected[relayed])) {
            ADD_FAILURE() << "client to service: frame " << i << " is not the client's frame "
                          << relayed;
            break;
        }
        ++relayed;
    }

    // Service to client: the service's frames but those the relay drops, in order.
    const Frames2A down = split_2a(at_client);
    const std::vector<std::string> down_expected = traffic.down.passed(outcome.down_sent);
    expect_consecutive(down, static_cast<std::uint16_t>(s2c_ + 1), "service to client");
    EXPECT_LE(down.frames.size(), numbered(s2c_, s2c_now))
        << "more frames arrived than were numbered";
    EXPECT_LE(down.frames.size(), down_expected.size());
    for (std::size_t i = 0; i < down.frames.size() && i < down_expected.size(); ++i) {
        if (unnumbered(down.frames[i]) != unnumbered(down_expected[i])) {
            ADD_FAILURE() << "service to client: frame " << i << " is not the service's frame "
                          << i;
            break;
        }
    }

    if (outcome.up_complete) {
        EXPECT_EQ(relayed, up_expected.size()) << "client to service: frames lost";
        EXPECT_TRUE(up.tail.empty()) << "client to service: a frame cut short";
    }
    if (outcome.down_complete) {
        EXPECT_EQ(down.frames.size(), down_expected.size()) << "service to client: frames lost";
        EXPECT_TRUE(down.tail.empty()) << "service to client: a frame cut short";
    }
    if (outcome.after_all) {
        // Every number the relay gave toward the client reached it; toward the service
        // too when the client closed (a chat line the relay says after the service
        // closed may be numbered and lost).
        EXPECT_EQ(down.frames.size(), numbered(s2c_, s2c_now));
        if (plan.ending == Ending::client_closes_after_all) {
            EXPECT_EQ(up.frames.size(), numbered(c2s_, c2s_now));
        }
    }
}

struct SoakRun {
    int connections;
    std::uint64_t seed;
};

SoakRun soak_run() {
    SoakRun run{qEnvironmentVariable("TOVI_SOAK_FULL") == "1" ? 10000 : 100, 0};
    bool ok = false;
    const int count = qEnvironmentVariable("TOVI_SOAK_CONNECTIONS").toInt(&ok);
    if (ok && count > 0) run.connections = count;
    const std::uint64_t given = qEnvironmentVariable("TOVI_SOAK_SEED").toULongLong(&ok);
    run.seed =
        ok ? given
           : (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
    return run;
}

TEST(Soak, the_relay_survives_successive_connections_with_random_cuts_closes_and_resets) {
    const SoakRun run = soak_run();
    std::printf("[ soak     ] %d connections, TOVI_SOAK_SEED=%llu\n", run.connections,
                static_cast<unsigned long long>(run.seed));
    SCOPED_TRACE("TOVI_SOAK_SEED=" + std::to_string(run.seed));
    QElapsedTimer clock;
    clock.start();

    Soak soak(run.seed);
    ASSERT_TRUE(soak.listening());
    constexpr int kBaseline = 10;
    const int plateau_at = std::max(kBaseline, run.connections / 10);
    Figures baseline, plateau, peak;
    int done = 0;
    for (int i = 0; i < run.connections; ++i) {
        if (!soak.round(i)) break;
        done = i + 1;
        if (done == kBaseline || done == plateau_at || done % 100 == 0) {
            const Figures f = soak.figures();
            if (done == kBaseline) baseline = f;
            if (done == plateau_at) plateau = f;
            peak.fds = std::max(peak.fds, f.fds);
            peak.rss_kb = std::max(peak.rss_kb, f.rss_kb);
        }
    }
    ASSERT_EQ(done, run.connections);
    EXPECT_TRUE(soak.listening());
    EXPECT_EQ(soak.boxes, 0) << "the relay raised message boxes during the soak";

    const Figures end = soak.figures();
    peak.fds = std::max(peak.fds, end.fds);
    peak.rss_kb = std::max(peak.rss_kb, end.rss_kb);
    std::printf(
        "[ soak     ] %d connections in %lld ms: %d 5A, %d refused upstream, %d reset, "
        "%d closed cleanly, %zu bytes sent; at most %zu lines waited in the chat queue\n",
        done, static_cast<long long>(clock.elapsed()), soak.five_a, soak.refused, soak.resets,
        soak.clean, soak.bytes_sent, soak.queued_lines);
    std::printf(
        "[ soak     ] open fds: %d after %d connections, %d after %d, %d at the end (peak %d); "
        "%d sockets left\n",
        baseline.fds, kBaseline, plateau.fds, plateau_at, end.fds, peak.fds, end.sockets);
    std::printf(
        "[ soak     ] VmRSS: %ld kB after %d connections, %ld kB after %d, %ld kB at the end "
        "(peak %ld kB): %+ld kB over the last %d, of which the history's %zu -> %zu rows "
        "%+ld kB\n",
        baseline.rss_kb, kBaseline, plateau.rss_kb, plateau_at, end.rss_kb, peak.rss_kb,
        end.rss_kb - plateau.rss_kb, done - plateau_at, plateau.history_rows, end.history_rows,
        end.history_kb - plateau.history_kb);

    // Nothing stays behind a closed connection: no descriptor, no socket. (The count
    // may fall: a host lookup left running by an earlier test in the same process
    // closes its own descriptor whenever it ends.)
    EXPECT_LE(end.fds, baseline.fds);
    EXPECT_EQ(end.sockets, 0);
#if !defined(TOVI_SOAK_ASAN)
    // What fills early (the allocator's arenas, the chat queue, the room's lists)
    // has filled by the plateau; the history fills on to its bounds all through
    // the run, and what it took meanwhile is its own. The rest is flat but for the
    // allocator's noise; a leak grows on past it.
    constexpr long kGrowthKb = 2048;
    EXPECT_LE(end.rss_kb, plateau.rss_kb + kGrowthKb + (end.history_kb - plateau.history_kb));
#endif
}

}  // namespace
}  // namespace tovi
