#include "relay/relay.h"

#include "policy/limits.h"

namespace tovi {

namespace {
constexpr const char* kBindFailedLabel =
    "Error binding socket, please set new address/port to use tovi or connection will fail.";
}

std::optional<std::uint16_t> parse_port(std::string_view text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

const std::string& Relay::address(RelayAddress field) const {
    return addresses_[static_cast<std::size_t>(field)];
}

void Relay::set_address(RelayAddress field, std::string text) {
    addresses_[static_cast<std::size_t>(field)] = std::move(text);
}

namespace {

using S = RelayState;
using E = RelayEvent;

constexpr RelayMove to(RelayState state) { return {true, state}; }
// The event means nothing in this state.
constexpr RelayMove stays{true, std::nullopt};
constexpr RelayMove listening = to(S::listening);

// Every state against every event, in their enums' order. Closes and errors
// end a connection from wherever it stands (and re-bind when it stood nowhere);
// the client's first byte names the framing once; an upstream connection that
// comes up for a client already gone is stale.
// clang-format off
using Row = std::array<RelayMove, kRelayEventCount>;
constexpr std::array<Row, kRelayStateCount> kMoves{{
    // Each row: started, bind_failed, accepted, upstream_up;
    //           named_2a, named_5a, named_unknown, dropped;
    //           closed, failed.
    /* listening */
    Row{listening, listening, to(S::awaiting_upstream), stays,
        stays, stays, stays, stays,
        listening, listening},
    /* awaiting_upstream */
    Row{stays, stays, to(S::awaiting_upstream), to(S::awaiting_framing),
        to(S::awaiting_upstream_2a), to(S::awaiting_upstream_5a), listening, listening,
        listening, listening},
    /* awaiting_upstream_2a */
    Row{stays, stays, to(S::awaiting_upstream), to(S::relaying_2a),
        stays, stays, stays, listening,
        listening, listening},
    /* awaiting_upstream_5a */
    Row{stays, stays, to(S::awaiting_upstream), to(S::relaying_5a),
        stays, stays, stays, listening,
        listening, listening},
    /* awaiting_framing */
    Row{stays, stays, to(S::awaiting_upstream), stays,
        to(S::relaying_2a), to(S::relaying_5a), listening, listening,
        listening, listening},
    /* relaying_2a */
    Row{stays, stays, to(S::awaiting_upstream), stays,
        stays, stays, stays, listening,
        listening, listening},
    /* relaying_5a */
    Row{stays, stays, to(S::awaiting_upstream), stays,
        stays, stays, stays, listening,
        listening, listening},
}};
// clang-format on

bool awaits_upstream(RelayState s) {
    return s == S::awaiting_upstream || s == S::awaiting_upstream_2a ||
           s == S::awaiting_upstream_5a;
}

}  // namespace

RelayMove relay_move(RelayState from, RelayEvent event) {
    return kMoves[static_cast<std::size_t>(from)][static_cast<std::size_t>(event)];
}

RelayStatus next_status(const RelayStatus& status, RelayEvent event, const RelayFailure& failure) {
    const RelayMove move = relay_move(status.state, event);
    if (!move.to) return status;
    RelayStatus next = status;
    next.state = *move.to;
    const auto ended = [&](RelayEnding ending) {
        if (status.state != S::listening) next.dropped_upstream_up = !awaits_upstream(status.state);
        next.ending = ending;
        next.bind_failed = false;
    };
    switch (event) {
        case E::started:
            next.ending = RelayEnding::started;
            break;
        case E::bind_failed:
            next.bind_failed = true;
            break;
        case E::accepted:
            next.bind_failed = false;
            break;
        case E::upstream_up:
            break;
        case E::named_2a:
            next.proto = ProtoSeen::type_2a;
            break;
        case E::named_5a:
            next.proto = ProtoSeen::type_5a;
            break;
        case E::named_unknown:
            next.proto = ProtoSeen::unknown;
            ended(RelayEnding::dropped);
            break;
        case E::dropped:
            ended(RelayEnding::dropped);
            break;
        case E::closed:
            ended(RelayEnding::peer_closed);
            break;
        case E::failed:
            ended(RelayEnding::error);
            next.erring_side = failure.side;
            next.error = failure.description;
            break;
    }
    return next;
}

RelayLabels relay_labels(const RelayStatus& status) {
    RelayLabels shown;
    switch (status.proto) {
        case ProtoSeen::none:
            shown.proto = "N/A";
            break;
        case ProtoSeen::type_2a:
            shown.proto = "Type 2A";
            break;
        case ProtoSeen::type_5a:
            shown.proto = "Type 5A";
            break;
        case ProtoSeen::unknown:
            shown.proto = "Error Unkown protcol";
            break;
    }
    switch (status.state) {
        case S::awaiting_upstream:
        case S::awaiting_upstream_2a:
        case S::awaiting_upstream_5a:
            shown.client_side = "connected";
            shown.service_side = "connecting..";
            return shown;
        case S::awaiting_framing:
        case S::relaying_2a:
        case S::relaying_5a:
            shown.client_side = "connected";
            shown.service_side = "connected";
            return shown;
        case S::listening:
            break;
    }
    switch (status.ending) {
        case RelayEnding::none:
            shown.client_side = "Ready..";
            shown.service_side = "Ready..";
            break;
        case RelayEnding::started:
            shown.client_side = "Waiting for connection....";
            shown.service_side = "Ready..";
            break;
        case RelayEnding::dropped:
            shown.client_side = "connected";
            shown.service_side = status.dropped_upstream_up ? "connected" : "connecting..";
            break;
        case RelayEnding::peer_closed:
            shown.client_side = "sock closed";
            shown.service_side = "sock closed";
            break;
        case RelayEnding::error: {
            std::string erring = "reset due to error: " + status.error;
            shown.client_side = status.erring_side == Side::Client ? erring : "closed";
            shown.service_side = status.erring_side == Side::Server ? std::move(erring) : "closed";
            break;
        }
    }
    if (status.bind_failed) shown.client_side = kBindFailedLabel;
    return shown;
}

bool Relay::transition(RelayEvent event, const RelayFailure& failure) {
    const std::optional<RelayState> to = relay_move(status_.state, event).to;
    if (!to) return false;
    // A client accepted, or a connection ended: what was asked about the one
    // before is about nothing now.
    if (event == RelayEvent::accepted || (*to == S::listening && status_.state != S::listening))
        connection_life_.renew();
    status_ = next_status(status_, event, failure);
    return true;
}

std::optional<Framing> Relay::framing() const {
    switch (status_.state) {
        case S::awaiting_upstream_2a:
        case S::relaying_2a:
            return Framing::Type2A;
        case S::awaiting_upstream_5a:
        case S::relaying_5a:
            return Framing::Type5A;
        default:
            return std::nullopt;
    }
}

void Relay::start() {
    local_host_ = link_.local_host_name() + " / " + link_.local_address();
    link_.stop_listening();
    transition(RelayEvent::started);
    rebind_listener();
}

bool Relay::listen_on(const std::string& address, std::string_view port_text) {
    const auto port = parse_port(port_text);
    if (port && link_.listen(address, *port)) {
        bound_address_ = address;
        bound_port_ = *port;
        return true;
    }
    bound_address_.reset();
    bound_port_.reset();
    return false;
}

bool Relay::close_and_listen() {
    // Dropping a client drops its whole connection: an upstream left open would
    // go on sending to a client that is gone, and take the program's frames.
    if (link_.is_connected(Side::Client)) {
        close_both(Side::Client);
        transition(RelayEvent::dropped);
    } else {
        link_.close(Side::Client);
    }
    link_.stop_listening();
    return listen_on(address(RelayAddress::bind), address(RelayAddress::bind_port));
}

bool Relay::rebind_listener() {
    if (close_and_listen()) return true;
    // A peer's close or error re-binds too: the listener's box counts repeats.
    if (listener_)
        listener_->bind_failed(address(RelayAddress::bind), address(RelayAddress::bind_port));
    transition(RelayEvent::bind_failed);
    return false;
}

void Relay::on_connection_request() {
    link_.accept_client();
    link_.stop_listening();

    framer_2a_.reset_carry();
    framer_5a_.reset_carry();
    transition(RelayEvent::accepted);
    clear_held();
    if (listener_) listener_->client_accepted();

    link_.close(Side::Server);
    const std::string& port_text = address(RelayAddress::server_port);
    const auto port = parse_port(port_text);
    if (!port) {
        on_error(Side::Server, "invalid server port \"" + port_text + "\"");
        return;
    }
    upstream_port_ = *port;
    link_.connect_upstream(address(RelayAddress::server), *port);
    update_holds();
}

void Relay::on_connected() {
    // A stale report (the connection was dropped meanwhile) changes nothing.
    if (!transition(RelayEvent::upstream_up)) return;
    std::vector<std::string> held;
    held.swap(held_client_);
    held_client_bytes_ = 0;
    for (const auto& chunk : held) forward_client_chunk(chunk);
    update_holds();
}

void Relay::on_data(Side side, std::string_view bytes) {
    if (bytes.empty()) return;
    if (side == Side::Server) {
        if (framing()) {
            forward_server_chunk(bytes);
        } else {
            held_server_.emplace_back(bytes);
            held_server_bytes_ += bytes.size();
        }
        update_holds();
        return;
    }
    if (!framing()) {
        const RelayEvent named = bytes[0] == 0x2A   ? RelayEvent::named_2a
                                 : bytes[0] == 0x5A ? RelayEvent::named_5a
                                                    : RelayEvent::named_unknown;
        // A chunk of no connection (its end is reported already) is dropped.
        if (!transition(named)) return;
        if (named == RelayEvent::named_unknown) {
            drop_client_unknown_framing();
            return;
        }
    }
    if (awaits_upstream(status_.state)) {
        held_client_.emplace_back(bytes);
        held_client_bytes_ += bytes.size();
    } else {
        forward_client_chunk(bytes);
    }
    if (!held_server_.empty()) {
        std::vector<std::string> held;
        held.swap(held_server_);
        held_server_bytes_ = 0;
        for (const auto& chunk : held) forward_server_chunk(chunk);
    }
    update_holds();
}

void Relay::on_drained(Side) { update_holds(); }

bool Relay::relaying_2a() const {
    return status_.state == S::relaying_2a && link_.is_connected(Side::Server);
}

bool Relay::inject_frames(const std::vector<std::string>& frames) {
    if (!relaying_2a() || link_.backlog(Side::Server) > limits::kMaxInjectBacklog) return false;
    framer_2a_.write_injected(frames);
    update_holds();
    return true;
}

bool Relay::join_in_flight() {
    if (join_in_flight_ && (!link_.is_connected(Side::Server) || link_.backlog(Side::Server) == 0))
        join_in_flight_ = false;
    return join_in_flight_;
}

bool Relay::accepts_data(Side side) const {
    if (side == Side::Client)
        return !awaits_upstream(status_.state) || held_client_bytes_ < limits::kMaxHeldBytes;
    return framing().has_value() || held_server_bytes_ < limits::kMaxHeldBytes;
}

void Relay::update_holds() {
    for (Side side : {Side::Client, Side::Server}) {
        bool& held = holds_[side_index(side)];
        if (!link_.is_connected(side)) {
            held = false;
            continue;
        }
        // Once held back, the side waits until the other has drained well below the
        // bound, so that reading does not stop and start at every write.
        const std::size_t unsent = link_.backlog(other(side));
        const bool full = unsent > (held ? limits::kLowBacklog : limits::kMaxBacklog);
        held = full || !accepts_data(side);
    }
}

bool Relay::wants_read(Side side) const {
    return !link_.is_connected(side) || !holds_[side_index(side)];
}

void Relay::clear_held() {
    held_client_.clear();
    held_server_.clear();
    held_client_bytes_ = 0;
    held_server_bytes_ = 0;
    join_in_flight_ = false;
}

void Relay::forward_client_chunk(std::string_view bytes) {
    if (framing() == Framing::Type2A) {
        framer_2a_.relay_to_server(bytes);
    } else {
        framer_5a_.relay_to_server(bytes);
    }
}

void Relay::forward_server_chunk(std::string_view bytes) {
    if (framing() == Framing::Type2A) {
        framer_2a_.relay_to_client(bytes);
    } else {
        framer_5a_.relay_to_client(bytes);
    }
}

void Relay::close_both(Side first) {
    link_.close(first);
    link_.close(other(first));
    holds_ = {};
    clear_held();
}

void Relay::drop_client_unknown_framing() {
    close_both(Side::Client);
    // Listen again with the binding the relay had before it accepted the client.
    const std::string bound = bound_address_.value_or(address(RelayAddress::bind));
    const std::string port =
        bound_port_ ? std::to_string(*bound_port_) : address(RelayAddress::bind_port);
    if (!listen_on(bound, port)) rebind_listener();
}

void Relay::on_closed(Side side) {
    close_both(side);
    transition(RelayEvent::closed);
    rebind_listener();
}

void Relay::on_error(Side side, const std::string& description) {
    close_both(side);
    transition(RelayEvent::failed, {side, description});
    rebind_listener();
}

}  // namespace tovi
