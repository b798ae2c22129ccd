#include "operator/proxy_fields.h"

#include <optional>
#include <string_view>
#include <utility>
#include <variant>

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

namespace {
RelayAddress address_of(ProxyField field) {
    switch (field) {
        case ProxyField::server:
            return RelayAddress::server;
        case ProxyField::server_port:
            return RelayAddress::server_port;
        case ProxyField::bind:
            return RelayAddress::bind;
        case ProxyField::bind_port:
        case ProxyField::ban_pause:
            break;
    }
    return RelayAddress::bind_port;
}
}  // namespace

const std::string& ProxyFields::text(ProxyField field) const {
    if (field == ProxyField::ban_pause) return p_.pause.field_text();
    return p_.relay.address(address_of(field));
}

void ProxyFields::set_text(ProxyField field, std::string text) {
    if (field == ProxyField::ban_pause) {
        p_.pause.set_field_text(std::move(text));
    } else {
        p_.relay.set_address(address_of(field), std::move(text));
    }
}

bool ProxyFields::accepts_key(ProxyField field, char key) {
    if (!is_numeric(field)) return true;
    return (key >= '0' && key <= '9') || key == '\b';
}

void ProxyFields::got_focus(ProxyField field, const Scope& scope,
                            std::function<void(bool may_edit)> then) {
    // The host gives no warning: a new host only applies to the next connection.
    if (field == ProxyField::server || field == ProxyField::ban_pause ||
        !p_.relay.upstream_connected()) {
        then(true);
        return;
    }
    p_.questions.ask_yes_no(scope & life_.scope(), kWarning, "Warning", Icon::Information,
                            std::move(then));
}

std::variant<unsigned, std::string> ProxyFields::checked_number(ProxyField field) {
    const NumberRules& rules = number_rules(field);
    const std::string& t = text(field);
    if (t.empty()) return rules.empty;
    const auto value = read_number(t, rules.max);
    const char* refusal = !value               ? rules.not_a_number
                          : *value == 0        ? rules.zero
                          : *value > rules.max ? rules.too_large
                                               : nullptr;
    if (refusal) {
        set_text(field, {});
        return refusal;
    }
    // Written back plainly ("05190" becomes "5190"), so the relay reads the value
    // that was checked.
    set_text(field, std::to_string(*value));
    return *value;
}

std::optional<std::string> ProxyFields::bind_to_fields(ProxyField field) {
    if (p_.relay.close_and_listen()) return std::nullopt;
    std::string refusal = "Error binding socket to " + p_.relay.address(RelayAddress::bind) + ":" +
                          p_.relay.address(RelayAddress::bind_port);
    if (field == ProxyField::bind) {
        p_.relay.set_address(RelayAddress::bind, kDefaultBindAddress);
    } else {
        p_.relay.set_address(RelayAddress::bind_port, {});
    }
    return refusal;
}

bool ProxyFields::lost_focus(ProxyField field) {
    auto refusal = check(field);
    if (!refusal) return true;
    // The text is already as the refusal leaves it; the message comes in its turn.
    p_.questions.tell(std::move(*refusal), "Error", Icon::Error);
    return false;
}

bool ProxyFields::lost_focus(ProxyField field, const Scope& scope,
                             std::function<void()> refusal_seen) {
    auto refusal = check(field);
    if (!refusal) return true;
    p_.questions.tell(scope & life_.scope(), std::move(*refusal), "Error", Icon::Error,
                      std::move(refusal_seen));
    return false;
}

std::optional<std::string> ProxyFields::check(ProxyField field) {
    switch (field) {
        case ProxyField::server: {
            if (!remove_spaces(text(field)).empty()) return std::nullopt;
            set_text(field, {});
            return "Error, you must enter a server to connect to!";
        }
        case ProxyField::server_port: {
            auto port = checked_number(field);
            if (auto* refusal = std::get_if<std::string>(&port)) return std::move(*refusal);
            // A new port drops the client; its next connection goes to the new port.
            if (p_.relay.upstream_port() != std::get<unsigned>(port)) p_.relay.rebind_listener();
            return std::nullopt;
        }
        case ProxyField::bind: {
            if (remove_spaces(text(field)).empty()) {
                set_text(field, {});
                return "Error, you must enter an ip to bind";
            }
            if (p_.relay.bound_address() == text(field)) return std::nullopt;
            return bind_to_fields(field);
        }
        case ProxyField::bind_port: {
            auto port = checked_number(field);
            if (auto* refusal = std::get_if<std::string>(&port)) return std::move(*refusal);
            if (p_.relay.bound_port() == std::get<unsigned>(port)) return std::nullopt;
            return bind_to_fields(field);
        }
        case ProxyField::ban_pause: {
            // Spaces (from a paste or a settings file) do not count.
            p_.pause.set_field_text(remove_spaces(p_.pause.field_text()));
            auto seconds = checked_number(field);
            if (auto* refusal = std::get_if<std::string>(&seconds)) return std::move(*refusal);
            const int value = static_cast<int>(std::get<unsigned>(seconds));
            if (value == p_.pause.pause_seconds()) return std::nullopt;
            // A pause of the new length begins at once.
            p_.pause.restart(value);
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace tovi
