#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "policy/questions.h"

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
        Questions& questions;
    };
    explicit ProxyFields(Parts parts) : p_(parts) {}

    const std::string& text(ProxyField field) const;
    // Typed, pasted or set from outside; checked when the field is left.
    void set_text(ProxyField field, std::string text);

    // Typing: the three numeric fields take only digits and Backspace (8); the
    // host and the bind address take anything.
    static bool accepts_key(ProxyField field, char key);
    // Entering a field: while a live connection's values would change, asks the
    // operator first. `then` gets whether he may edit: at once when nothing is
    // asked, else with his answer (declined: the focus goes to chk_packet), while
    // `scope` (the field's) lasts. A Yes given after the connection ended allows
    // the edit all the same; leaving the field then drops whatever connection
    // there is by then, which may be none.
    void got_focus(ProxyField field, const Scope& scope, std::function<void(bool may_edit)> then);
    // Leaving a field: false when the value was refused (the text may have been
    // emptied or reset at once); the focus then goes back into the field.
    bool lost_focus(ProxyField field);
    // The same; `refusal_seen` runs once the operator has dismissed the refusal's
    // message, while `scope` lasts, so the window can put him back in the field
    // if anything moved him meanwhile.
    bool lost_focus(ProxyField field, const Scope& scope, std::function<void()> refusal_seen);

private:
    // A numeric field's value, or the message that refuses it (the text is
    // emptied unless it was empty).
    std::variant<unsigned, std::string> checked_number(ProxyField field);
    // Re-binds to the bind fields; on failure resets the field and says why.
    std::optional<std::string> bind_to_fields(ProxyField field);
    // The checks of leaving a field: the message that refuses its value, if any.
    std::optional<std::string> check(ProxyField field);

    Parts p_;
    Lifetime life_;  // its questions' scope: their answers go nowhere once it is gone
};

}  // namespace tovi
