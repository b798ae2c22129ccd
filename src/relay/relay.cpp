#include "relay/relay.h"

#include "ports/limits.h"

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

RelayLabels Relay::labels() const {
    RelayLabels shown;
    switch (proto_seen_) {
        case ProtoSeen::none:
            shown.proto = "N/A";
            break;
        case ProtoSeen::named:
            shown.proto = framing_ == Framing::Type2A ? "Type 2A" : "Type 5A";
            break;
        case ProtoSeen::unknown:
            shown.proto = "Error Unkown protcol";
            break;
    }
    switch (state_) {
        case RelayState::awaiting_upstream:
            shown.client_side = "connected";
            shown.service_side = "connecting..";
            return shown;
        case RelayState::awaiting_framing:
        case RelayState::relaying_2a:
        case RelayState::relaying_5a:
            shown.client_side = "connected";
            shown.service_side = "connected";
            return shown;
        case RelayState::listening:
            break;
    }
    switch (ending_) {
        case Ending::none:
            shown.client_side = "Ready..";
            shown.service_side = "Ready..";
            break;
        case Ending::started:
            shown.client_side = "Waiting for connection....";
            shown.service_side = "Ready..";
            break;
        case Ending::dropped:
            shown.client_side = "connected";
            shown.service_side = dropped_upstream_up_ ? "connected" : "connecting..";
            break;
        case Ending::peer_closed:
            shown.client_side = "sock closed";
            shown.service_side = "sock closed";
            break;
        case Ending::error: {
            std::string erring = "reset due to error: " + error_description_;
            shown.client_side = erring_side_ == Side::Client ? erring : "closed";
            shown.service_side = erring_side_ == Side::Server ? std::move(erring) : "closed";
            break;
        }
    }
    if (bind_failed_) shown.client_side = kBindFailedLabel;
    return shown;
}

void Relay::start() {
    local_host_ = link_.local_host_name() + " / " + link_.local_address();
    link_.stop_listening();
    ending_ = Ending::started;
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
        end_connection(Ending::dropped);
    } else {
        link_.close(Side::Client);
    }
    link_.stop_listening();
    return listen_on(address(RelayAddress::bind), address(RelayAddress::bind_port));
}

bool Relay::rebind_listener() {
    if (close_and_listen()) return true;
    // A peer's close or error re-binds too: the same failure again is one box.
    questions_.tell(PeerBox::bind_failed,
                    "Error binding socket to " + address(RelayAddress::bind) + ":" +
                        address(RelayAddress::bind_port) +
                        " You must set a new address in 'Proxy Settings'",
                    "Error", Icon::Error);
    bind_failed_ = true;
    return false;
}

void Relay::on_connection_request() {
    link_.accept_client();
    ++connection_;
    link_.stop_listening();

    framer_2a_.reset_carry();
    framer_5a_.reset_carry();
    state_ = RelayState::awaiting_upstream;
    framing_known_ = false;
    bind_failed_ = false;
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
}

void Relay::on_connected() {
    // A stale report (the connection was dropped meanwhile) changes nothing.
    if (state_ != RelayState::awaiting_upstream) return;
    state_ = !framing_known_               ? RelayState::awaiting_framing
             : framing_ == Framing::Type2A ? RelayState::relaying_2a
                                           : RelayState::relaying_5a;
    std::vector<std::string> held;
    held.swap(held_client_);
    held_client_bytes_ = 0;
    for (const auto& chunk : held) forward_client_chunk(chunk);
}

void Relay::on_data(Side side, std::string_view bytes) {
    if (bytes.empty()) return;
    if (side == Side::Server) {
        if (framing_known_) {
            forward_server_chunk(bytes);
        } else {
            held_server_.emplace_back(bytes);
            held_server_bytes_ += bytes.size();
        }
        return;
    }
    if (!framing_known_) {
        if (bytes[0] == 0x2A) {
            framing_ = Framing::Type2A;
        } else if (bytes[0] == 0x5A) {
            framing_ = Framing::Type5A;
        } else {
            drop_client_unknown_framing();
            return;
        }
        framing_known_ = true;
        proto_seen_ = ProtoSeen::named;
        if (state_ == RelayState::awaiting_framing)
            state_ =
                framing_ == Framing::Type2A ? RelayState::relaying_2a : RelayState::relaying_5a;
    }
    if (state_ == RelayState::awaiting_upstream) {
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
}

bool Relay::relaying_2a() const {
    return state_ == RelayState::relaying_2a && link_.is_connected(Side::Server);
}

bool Relay::inject_frames(const std::vector<std::string>& frames) {
    if (!relaying_2a()) return false;
    if (link_.backlog(Side::Server) > limits::kMaxInjectBacklog) {
        injected_dropped_ += frames.size();
        return false;
    }
    framer_2a_.write_injected(frames);
    return true;
}

bool Relay::join_in_flight() {
    if (join_in_flight_ && (!link_.is_connected(Side::Server) || link_.backlog(Side::Server) == 0))
        join_in_flight_ = false;
    return join_in_flight_;
}

bool Relay::accepts_data(Side side) const {
    if (side == Side::Client)
        return state_ != RelayState::awaiting_upstream ||
               held_client_bytes_ < limits::kMaxHeldBytes;
    return framing_known_ || held_server_bytes_ < limits::kMaxHeldBytes;
}

bool Relay::wants_read(Side side) {
    bool& held = held_back_[side_index(side)];
    if (!link_.is_connected(side)) {
        held = false;
        return true;
    }
    // Once held back, the side waits until the other has drained well below the
    // bound, so that reading does not stop and start at every write.
    const std::size_t unsent = link_.backlog(other(side));
    const bool full = unsent > (held ? limits::kLowBacklog : limits::kMaxBacklog);
    held = full || !accepts_data(side);
    return !held;
}

void Relay::clear_held() {
    held_client_.clear();
    held_server_.clear();
    held_client_bytes_ = 0;
    held_server_bytes_ = 0;
    join_in_flight_ = false;
}

void Relay::forward_client_chunk(std::string_view bytes) {
    if (framing_ == Framing::Type2A) {
        framer_2a_.relay_to_server(bytes);
    } else {
        framer_5a_.relay_to_server(bytes);
    }
}

void Relay::forward_server_chunk(std::string_view bytes) {
    if (framing_ == Framing::Type2A) {
        framer_2a_.relay_to_client(bytes);
    } else {
        framer_5a_.relay_to_client(bytes);
    }
}

void Relay::close_both(Side first) {
    link_.close(first);
    link_.close(other(first));
    framing_known_ = false;
    held_back_ = {};
    clear_held();
}

void Relay::end_connection(Ending ending) {
    if (state_ != RelayState::listening) {
        dropped_upstream_up_ = state_ != RelayState::awaiting_upstream;
        state_ = RelayState::listening;
    }
    ending_ = ending;
    bind_failed_ = false;
}

void Relay::drop_client_unknown_framing() {
    proto_seen_ = ProtoSeen::unknown;
    close_both(Side::Client);
    end_connection(Ending::dropped);
    // Listen again with the binding the relay had before it accepted the client.
    const std::string bound = bound_address_.value_or(address(RelayAddress::bind));
    const std::string port =
        bound_port_ ? std::to_string(*bound_port_) : address(RelayAddress::bind_port);
    if (!listen_on(bound, port)) rebind_listener();
}

void Relay::on_closed(Side side) {
    close_both(side);
    end_connection(Ending::peer_closed);
    rebind_listener();
}

void Relay::on_error(Side side, const std::string& description) {
    close_both(side);
    end_connection(Ending::error);
    erring_side_ = side;
    error_description_ = description;
    rebind_listener();
}

}  // namespace tovi
