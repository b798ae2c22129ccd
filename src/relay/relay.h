#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "policy/scope.h"
#include "ports/ports.h"
#include "relay/framing.h"

namespace tovi {

// The service's login host, the upstream default until the operator sets another.
inline constexpr const char* kDefaultServerHost = "americaonline.aol.com";
inline constexpr const char* kDefaultPort = "5190";
inline constexpr const char* kDefaultBindAddress = "127.0.0.1";

// Told of what the relay's connections do that others act on: a client
// accepted, so that per-connection state owned elsewhere (the rate-limit
// back-off, the pending auto-ban name) starts afresh; and a bind that failed,
// which the operator is to be told of.
class ConnectionListener {
public:
    virtual ~ConnectionListener() = default;
    virtual void client_accepted() = 0;
    // The listener could not be made at the bind fields' address and port (as
    // typed), after start-up, a re-bind, or a connection's end.
    virtual void bind_failed(const std::string& address, const std::string& port) = 0;
};

// A text field's port number: decimal digits only, 1 to 65535.
std::optional<std::uint16_t> parse_port(std::string_view text);

// Where the relay connects to and where it waits for the client: the texts of the
// proxy page's four address fields, read when a connection is made or a bind is
// asked for.
enum class RelayAddress { server, server_port, bind, bind_port };

enum class Framing { Type2A, Type5A };

// The connection's state. A client accepted waits for the upstream connection
// (its bytes held, once its first byte has named the framing too), then, if it
// has not spoken yet, for its first byte to name the framing (the service's
// bytes held), then relays in that framing until either side closes.
enum class RelayState {
    listening,
    awaiting_upstream,     // the client has not named the framing
    awaiting_upstream_2a,  // it has: 2A
    awaiting_upstream_5a,  // it has: 5A
    awaiting_framing,
    relaying_2a,
    relaying_5a,
};
inline constexpr std::size_t kRelayStateCount = 7;

// What moves the relay from one state to another.
enum class RelayEvent {
    started,        // the program's start-up
    bind_failed,    // the listener could not be made
    accepted,       // a client's connection request was taken
    upstream_up,    // the upstream connection is up
    named_2a,       // the client's first byte: 0x2A
    named_5a,       // 0x5A
    named_unknown,  // anything else: the client is dropped
    dropped,        // the operator's re-bind dropped the client
    closed,         // a side closed
    failed,         // a side failed, or the upstream could not be tried
};
inline constexpr std::size_t kRelayEventCount = 10;

// Where an event takes a state: to a state, or nowhere (a stale report, such as
// an upstream connection that comes up after its client has gone, changes
// nothing). A pair the table does not name is not `known`.
struct RelayMove {
    bool known = false;
    std::optional<RelayState> to;  // none: the event changes nothing
};
RelayMove relay_move(RelayState from, RelayEvent event);

// What the proxy page's labels say of the client's framing.
enum class ProtoSeen { none, type_2a, type_5a, unknown };

// How the relay last came back to listening: what the side labels say then.
enum class RelayEnding {
    none,         // not started: "Ready.."
    started,      // listening from start-up
    dropped,      // the operator's re-bind or an unknown framing: the labels stay
    peer_closed,  // "sock closed" on both
    error,        // "reset due to error: " on the erring side, "closed" on the other
};

// The relay's machine: its state and what the labels show of how it got there.
// Changed only by Relay's transition; the labels are a function of it alone.
struct RelayStatus {
    RelayState state = RelayState::listening;
    RelayEnding ending = RelayEnding::none;
    // The client's framing as last named, kept for the label after its
    // connection ends.
    ProtoSeen proto = ProtoSeen::none;
    // The last bind failed and no connection has been accepted or ended since.
    bool bind_failed = false;
    // Whether the upstream was up when the connection was dropped.
    bool dropped_upstream_up = false;
    Side erring_side = Side::Client;
    std::string error;
    friend bool operator==(const RelayStatus&, const RelayStatus&) = default;
};

// What a failed side reports with its event.
struct RelayFailure {
    Side side = Side::Client;
    std::string description;
};

// The status after an event (the status itself when the event changes nothing).
RelayStatus next_status(const RelayStatus& status, RelayEvent event,
                        const RelayFailure& failure = {});

// What the proxy page shows of the relay: the client's side, the service's side,
// and the client's framing.
struct RelayLabels {
    std::string client_side;   // lbl_stat1
    std::string service_side;  // lbl_stat2
    std::string proto;         // lbl_proto
    friend bool operator==(const RelayLabels&, const RelayLabels&) = default;
};
RelayLabels relay_labels(const RelayStatus& status);

class Relay {
public:
    explicit Relay(Link& link) : link_(link), framer_2a_(link), framer_5a_(link) {}

    void set_listener(ConnectionListener* listener) { listener_ = listener; }

    // The address fields' texts, as the operator typed them; the relay reads them
    // when it binds and when it connects upstream.
    const std::string& address(RelayAddress field) const;
    void set_address(RelayAddress field, std::string text);
    // This computer's name and address, for the proxy page (txt_localhost).
    const std::string& local_host() const { return local_host_; }

    RelayState state() const { return status_.state; }
    const RelayStatus& status() const { return status_; }
    // The proxy page's three labels.
    RelayLabels labels() const { return relay_labels(status_); }

    // The relay's part of the start-up: local host text, then bind and listen.
    void start();

    // Closes the client side (dropping a connected client), binds to the bind
    // address and port and listens. A failure is reported to the listener and
    // shown in the label.
    bool rebind_listener();
    // The same without the report and the label, for callers with their own message.
    bool close_and_listen();

    // Events reported by the socket layer.
    void on_connection_request();
    void on_connected();
    void on_data(Side side, std::string_view bytes);
    void on_closed(Side side);
    void on_error(Side side, const std::string& description);
    // The side has taken bytes it was sent: it holds no more than kLowBacklog unsent.
    void on_drained(Side side);

    // Frames the program builds itself (room requests, chat lines): numbered in the
    // client-to-server series and written in one write, but only while the client
    // connection speaks 2A; on no connection or a 5A one they would corrupt the
    // stream, so they are dropped unnumbered. They are dropped too while the
    // service's side holds more than the bound unsent: a service that stops
    // reading must not make the program's own frames pile up. Whether they were
    // written.
    bool inject_frames(const std::vector<std::string>& frames);
    bool relaying_2a() const;

    // A join the program wrote that the system has not taken yet: an answer to a
    // notice waits for it, so that a service repeating the notice cannot multiply
    // the joins.
    void injected_join_written() { join_in_flight_ = link_.backlog(Side::Server) > 0; }
    bool join_in_flight();

    // Whether the shell should read the side now; it asks before every read, and
    // again for a side it left unread once the other side drains or an event ends.
    // A side is held back while the other side has more than kMaxBacklog unsent,
    // and read again once no more than kLowBacklog is left, so TCP holds its
    // sender back; and while the relay holds kMaxHeldBytes of its bytes that it
    // cannot pass on yet (the client's before the upstream connection is up, the
    // service's before the client has named the framing). A side that has closed
    // is read to its end: what it sent before closing is still relayed.
    bool wants_read(Side side) const;
    // The side is held back now (a closed side never is).
    bool held_back(Side side) const { return !wants_read(side); }

    Framer2A& framer_2a() { return framer_2a_; }
    const Framer2A& framer_2a() const { return framer_2a_; }
    Framer5A& framer_5a() { return framer_5a_; }
    const Framer5A& framer_5a() const { return framer_5a_; }

    bool upstream_connected() const { return link_.is_connected(Side::Server); }
    // The binding in force (changed only by a successful bind).
    const std::optional<std::string>& bound_address() const { return bound_address_; }
    std::optional<std::uint16_t> bound_port() const { return bound_port_; }
    // The port of the current or the last upstream connection made.
    std::optional<std::uint16_t> upstream_port() const { return upstream_port_; }
    // What an answer about the connection of now depends on (or about there being
    // none): it ends as the connection does, or when a client connects.
    Scope connection_scope() const { return connection_life_.scope(); }

private:
    // The one change of the machine's state, by its table; whether the event
    // meant anything in the state it found.
    bool transition(RelayEvent event, const RelayFailure& failure = {});
    // The client's framing, once its first byte has named it on this connection.
    std::optional<Framing> framing() const;

    bool listen_on(const std::string& address, std::string_view port_text);
    void forward_client_chunk(std::string_view bytes);
    void forward_server_chunk(std::string_view bytes);
    void close_both(Side first);
    void drop_client_unknown_framing();
    void clear_held();
    bool accepts_data(Side side) const;
    // After each event: which sides are held back, by the backlogs and what is held.
    void update_holds();

    Link& link_;
    ConnectionListener* listener_ = nullptr;
    Framer2A framer_2a_;
    Framer5A framer_5a_;

    std::array<std::string, 4> addresses_{kDefaultServerHost, kDefaultPort, kDefaultBindAddress,
                                          kDefaultPort};
    std::string local_host_;
    RelayStatus status_;
    // Held back as the last event left each side, by Side.
    std::array<bool, 2> holds_{};
    // Client chunks waiting for the upstream connection.
    std::vector<std::string> held_client_;
    // Service chunks waiting for the client to name the framing.
    std::vector<std::string> held_server_;
    std::size_t held_client_bytes_ = 0;
    std::size_t held_server_bytes_ = 0;
    bool join_in_flight_ = false;
    std::optional<std::string> bound_address_;
    std::optional<std::uint16_t> bound_port_;
    std::optional<std::uint16_t> upstream_port_;
    Lifetime connection_life_;
};

}  // namespace tovi
