#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ports/ports.h"
#include "ports/questions.h"
#include "relay/framing.h"

namespace tovi {

// The service's login host, the upstream default until the operator sets another.
inline constexpr const char* kDefaultServerHost = "americaonline.aol.com";
inline constexpr const char* kDefaultPort = "5190";
inline constexpr const char* kDefaultBindAddress = "127.0.0.1";

enum class Framing { Type2A, Type5A };

// Told when a client connection is accepted, so that per-connection state owned
// elsewhere (the rate-limit back-off, the pending auto-ban name) starts afresh.
class ConnectionListener {
public:
    virtual ~ConnectionListener() = default;
    virtual void client_accepted() = 0;
};

// A text field's port number: decimal digits only, 1 to 65535.
std::optional<std::uint16_t> parse_port(std::string_view text);

// The relay's two endpoints and its connection state machine:
// Listening -> Accepted (upstream connecting) -> Relaying -> closed -> Listening.
class Relay {
public:
    Relay(Link& link, Questions& questions)
        : link_(link), questions_(questions), framer_2a_(link), framer_5a_(link) {}

    void set_listener(ConnectionListener* listener) { listener_ = listener; }

    // Proxy page fields; this class only reads the four address fields.
    std::string txt_server = kDefaultServerHost;
    std::string txt_Server_port = kDefaultPort;
    std::string txt_bind = kDefaultBindAddress;
    std::string txt_bindport = kDefaultPort;
    std::string txt_localhost;

    // Status labels.
    std::string lbl_stat1 = "Ready..";
    std::string lbl_stat2 = "Ready..";
    std::string lbl_proto = "N/A";

    Framing framing = Framing::Type5A;  // the protocol flag: chosen by the client's first chunk
    // bl_1st: a client is accepted and the upstream connection is not up yet
    bool awaiting_upstream = false;

    // The relay's part of the start-up: local host text, then bind and listen.
    void start();

    // Closes the client side (dropping a connected client), binds to txt_bind and
    // txt_bindport and listens. A failure shows the bind-failure box and label.
    bool rebind_listener();
    // The same without the box and the label, for callers with their own message.
    bool close_and_listen();

    // Events reported by the socket layer.
    void on_connection_request();
    void on_connected();
    void on_data(Side side, std::string_view bytes);
    void on_closed(Side side);
    void on_error(Side side, const std::string& description);

    // Frames the program builds itself (room requests, chat lines): numbered in the
    // client-to-server series and written in one write, but only while the client
    // connection speaks 2A; on no connection or a 5A one they would corrupt the
    // stream, so they are dropped unnumbered. They are dropped (and counted) too
    // while the service's side holds more than the bound unsent: a service that
    // stops reading must not make the program's own frames pile up. Whether they
    // were written.
    bool inject_frames(const std::vector<std::string>& frames);
    bool relaying_2a() const;
    // Injected frames dropped because the service was not reading.
    std::size_t injected_dropped() const { return injected_dropped_; }

    // A join the program wrote that the system has not taken yet: an answer to a
    // notice waits for it, so that a service repeating the notice cannot multiply
    // the joins.
    void injected_join_written() { join_in_flight_ = link_.backlog(Side::Server) > 0; }
    bool join_in_flight();

    // Whether the socket layer should read the side now. A side whose bytes must
    // be held until the relay can pass them on (the client's before the upstream
    // connection is up, the service's before the client has named the framing)
    // is left unread past a bound, so TCP holds its sender back.
    bool accepts_data(Side side) const;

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
    // Which client connection this is (a count of those accepted): an answer to a
    // question about one connection must not act on the next.
    std::uint64_t connection() const { return connection_; }

private:
    bool listen_on(const std::string& address, std::string_view port_text);
    void forward_client_chunk(std::string_view bytes);
    void forward_server_chunk(std::string_view bytes);
    void close_both(Side first);
    void drop_client_unknown_framing();
    void clear_held();

    Link& link_;
    Questions& questions_;
    ConnectionListener* listener_ = nullptr;
    Framer2A framer_2a_;
    Framer5A framer_5a_;

    // The client's first chunk of this connection was seen.
    bool framing_known_ = false;
    // Client chunks waiting for the upstream connection.
    std::vector<std::string> held_client_;
    // Service chunks waiting for the client to name the framing.
    std::vector<std::string> held_server_;
    std::size_t held_client_bytes_ = 0;
    std::size_t held_server_bytes_ = 0;
    std::size_t injected_dropped_ = 0;
    bool join_in_flight_ = false;
    std::optional<std::string> bound_address_;
    std::optional<std::uint16_t> bound_port_;
    std::optional<std::uint16_t> upstream_port_;
    std::uint64_t connection_ = 0;
};

}  // namespace tovi
