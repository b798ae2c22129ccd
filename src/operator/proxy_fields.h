#pragma once

#include <optional>
#include <string>

#include "ports/ports.h"

namespace tovi {

class Relay;
class BanPause;

// The five fields that change the relay's addresses and the ban pause.
enum class ProxyField { server, server_port, bind, bind_port, ban_pause };

// Checks a field's text when the operator leaves it and applies an accepted
// change at once (bind fields, ban pause, server port) or at the next connection
// (server host). The window keeps the focus in a field whose value was refused.
class ProxyFields {
public:
    struct Parts {
        Relay& relay;
        BanPause& pause;
        Dialogs& dialogs;
    };
    explicit ProxyFields(Parts parts) : p_(parts) {}

    std::string& text(ProxyField field);

    // Typing: the three numeric fields take only digits and Backspace (8); the
    // host and the bind address take anything.
    static bool accepts_key(ProxyField field, char key);
    // Entering a field: false when the operator declined to change a live
    // connection's values; the focus then goes to chk_packet.
    bool got_focus(ProxyField field);
    // Leaving a field: false when the value was refused (a message was shown, the
    // text may have been emptied or reset); the focus then goes back into the field.
    bool lost_focus(ProxyField field);

private:
    void error(const std::string& message);
    // A numeric field's value, or none after its refusal was shown (the text is
    // emptied unless it was empty).
    std::optional<unsigned> checked_number(ProxyField field);
    // Re-binds to the bind fields; on failure shows why and resets the field.
    bool bind_to_fields(ProxyField field);

    Parts p_;
};

}  // namespace tovi
