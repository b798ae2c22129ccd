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

void Relay::start() {
    txt_localhost = link_.local_host_name() + " / " + link_.local_address();
    link_.stop_listening();
    lbl_stat1 = "Waiting for connection....";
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
    } else {
        link_.close(Side::Client);
    }
    link_.stop_listening();
    return listen_on(txt_bind, txt_bindport);
}

bool Relay::rebind_listener() {
    if (close_and_listen()) return true;
    // A peer's close or error re-binds too: the same failure again is one box.
    questions_.tell(PeerBox::bind_failed,
                    "Error binding socket to " + txt_bind + ":" + txt_bindport +
                        " You must set a new address in 'Proxy Settings'",
                    "Error", Icon::Error);
    lbl_stat1 = kBindFailedLabel;
    return false;
}

void Relay::on_connection_request() {
    link_.accept_client();
    ++connection_;
    link_.stop_listening();
    lbl_stat1 = "connected";

    framer_2a_.reset_carry();
    framer_5a_.reset_carry();
    awaiting_upstream = true;
    framing_known_ = false;
    clear_held();
    if (listener_) listener_->client_accepted();

    link_.close(Side::Server);
    lbl_stat2 = "connecting..";
    const auto port = parse_port(txt_Server_port);
    if (!port) {
        on_error(Side::Server, "invalid server port \"" + txt_Server_port + "\"");
        return;
    }
    upstream_port_ = *port;
    link_.connect_upstream(txt_server, *port);
}

void Relay::on_connected() {
    lbl_stat2 = "connected";
    awaiting_upstream = false;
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
            framing = Framing::Type2A;
            lbl_proto = "Type 2A";
        } else if (bytes[0] == 0x5A) {
            framing = Framing::Type5A;
            lbl_proto = "Type 5A";
        } else {
            drop_client_unknown_framing();
            return;
        }
        framing_known_ = true;
    }
    if (awaiting_upstream) {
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
    return framing_known_ && framing == Framing::Type2A && link_.is_connected(Side::Server);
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
        return !awaiting_upstream || held_client_bytes_ < limits::kMaxHeldBytes;
    return framing_known_ || held_server_bytes_ < limits::kMaxHeldBytes;
}

void Relay::clear_held() {
    held_client_.clear();
    held_server_.clear();
    held_client_bytes_ = 0;
    held_server_bytes_ = 0;
    join_in_flight_ = false;
}

void Relay::forward_client_chunk(std::string_view bytes) {
    if (framing == Framing::Type2A) {
        framer_2a_.relay_to_server(bytes);
    } else {
        framer_5a_.relay_to_server(bytes);
    }
}

void Relay::forward_server_chunk(std::string_view bytes) {
    if (framing == Framing::Type2A) {
        framer_2a_.relay_to_client(bytes);
    } else {
        framer_5a_.relay_to_client(bytes);
    }
}

void Relay::close_both(Side first) {
    link_.close(first);
    link_.close(other(first));
    awaiting_upstream = false;
    framing_known_ = false;
    clear_held();
}

void Relay::drop_client_unknown_framing() {
    lbl_proto = "Error Unkown protcol";
    close_both(Side::Client);
    // Listen again with the binding the relay had before it accepted the client.
    const std::string address = bound_address_.value_or(txt_bind);
    const std::string port = bound_port_ ? std::to_string(*bound_port_) : txt_bindport;
    if (!listen_on(address, port)) rebind_listener();
}

void Relay::on_closed(Side side) {
    close_both(side);
    lbl_stat1 = "sock closed";
    lbl_stat2 = "sock closed";
    rebind_listener();
}

void Relay::on_error(Side side, const std::string& description) {
    close_both(side);
    std::string& erring = side == Side::Client ? lbl_stat1 : lbl_stat2;
    std::string& other_label = side == Side::Client ? lbl_stat2 : lbl_stat1;
    erring = "reset due to error: " + description;
    other_label = "closed";
    rebind_listener();
}

}  // namespace tovi
