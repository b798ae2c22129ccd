#include "operator/proxy_fields.h"

#include <optional>
#include <string_view>

#include "relay/relay.h"
#include "room/ban_pause.h"
#include "room/moderation_state.h"
#include "room/room_options.h"

namespace tovi {

namespace {

constexpr const char* kWarning =
    "Are you sure you want to change these values, the current connection will be dropped";

// What the three numeric fields refuse, and the largest value each takes.
struct NumberRules {
    const char* empty;
    const char* zero;
    const char* too_large;
    const char* not_a_number;
    unsigned max;
};

const NumberRules& number_rules(ProxyField field) {
    static const NumberRules server_port{"You must enter a port to connect to",
                                         "Connect port can't be 0", "Port must be 65535 or under",
                                         "Port must be a number", 65535};
    static const NumberRules bind_port{"You must enter a port to bind to", "Bind port can't be 0",
                                       "Port must be 65535 or under", "Port must be a number",
                                       65535};
    static const NumberRules ban_pause{
        "You must enter a ban pause value", "Ban pause must be above 0",
        "Ban pause must be 500 or below", "Ban pause must be a number", 500};
    switch (field) {
        case ProxyField::server_port:
            return server_port;
        case ProxyField::bind_port:
            return bind_port;
        default:
            return ban_pause;
    }
}

bool is_numeric(ProxyField field) {
    return field == ProxyField::server_port || field == ProxyField::bind_port ||
           field == ProxyField::ban_pause;
}

// The text as a decimal number, or none when it holds anything but digits. Long
// runs of digits stop counting just past `max`, so they read as too large
// instead of overflowing.
std::optional<unsigned> read_number(std::string_view text, unsigned max) {
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        if (value <= max) value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

}  // namespace

std::string& ProxyFields::text(ProxyField field) {
    switch (field) {
        case ProxyField::server:
            return p_.relay.txt_server;
        case ProxyField::server_port:
            return p_.relay.txt_Server_port;
        case ProxyField::bind:
            return p_.relay.txt_bind;
        case ProxyField::bind_port:
            return p_.relay.txt_bindport;
        case ProxyField::ban_pause:
            break;
    }
    return p_.pause.txt_banpause;
}

bool ProxyFields::accepts_key(ProxyField field, char key) {
    if (!is_numeric(field)) return true;
    return (key >= '0' && key <= '9') || key == '\b';
}

bool ProxyFields::got_focus(ProxyField field) {
    // The host gives no warning: a new host only applies to the next connection.
    if (field == ProxyField::server || field == ProxyField::ban_pause) return true;
    if (!p_.relay.upstream_connected()) return true;
    return p_.dialogs.message_box(kWarning, "Warning", Icon::Information, Buttons::YesNo) ==
           Answer::Yes;
}

void ProxyFields::error(const std::string& message) {
    p_.dialogs.message_box(message, "Error", Icon::Error, Buttons::Ok);
}

std::optional<unsigned> ProxyFields::checked_number(ProxyField field) {
    const NumberRules& rules = number_rules(field);
    std::string& t = text(field);
    if (t.empty()) {
        error(rules.empty);
        return std::nullopt;
    }
    const auto value = read_number(t, rules.max);
    const char* refusal = !value               ? rules.not_a_number
                          : *value == 0        ? rules.zero
                          : *value > rules.max ? rules.too_large
                                               : nullptr;
    if (refusal) {
        error(refusal);
        t.clear();
        return std::nullopt;
    }
    // Written back plainly ("05190" becomes "5190"), so the relay reads the value
    // that was checked.
    t = std::to_string(*value);
    return value;
}

bool ProxyFields::bind_to_fields(ProxyField field) {
    if (p_.relay.close_and_listen()) return true;
    error("Error binding socket to " + p_.relay.txt_bind + ":" + p_.relay.txt_bindport);
    if (field == ProxyField::bind) {
        p_.relay.txt_bind = kDefaultBindAddress;
    } else {
        p_.relay.txt_bindport.clear();
    }
    return false;
}

bool ProxyFields::lost_focus(ProxyField field) {
    switch (field) {
        case ProxyField::server: {
            std::string& t = p_.relay.txt_server;
            if (!remove_spaces(t).empty()) return true;
            error("Error, you must enter a server to connect to!");
            t.clear();
            return false;
        }
        case ProxyField::server_port: {
            const auto port = checked_number(field);
            if (!port) return false;
            // A new port drops the client; its next connection goes to the new port.
            if (p_.relay.upstream_port() != port) p_.relay.rebind_listener();
            return true;
        }
        case ProxyField::bind: {
            std::string& t = p_.relay.txt_bind;
            if (remove_spaces(t).empty()) {
                error("Error, you must enter an ip to bind");
                t.clear();
                return false;
            }
            if (p_.relay.bound_address() == t) return true;
            return bind_to_fields(field);
        }
        case ProxyField::bind_port: {
            const auto port = checked_number(field);
            if (!port) return false;
            if (p_.relay.bound_port() == port) return true;
            return bind_to_fields(field);
        }
        case ProxyField::ban_pause: {
            // Spaces (from a paste or a settings file) do not count.
            p_.pause.txt_banpause = remove_spaces(p_.pause.txt_banpause);
            const auto seconds = checked_number(field);
            if (!seconds) return false;
            const int value = static_cast<int>(*seconds);
            if (value == p_.pause.pause_seconds) return true;
            // A pause of the new length begins at once.
            p_.pause.restart(value);
            return true;
        }
    }
    return true;
}

}  // namespace tovi
