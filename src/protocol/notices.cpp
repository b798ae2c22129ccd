// What the service says about the program's own requests: room full, too many
// requests, the user no longer in the room, and the eject confirmations (read here,
// acted on by the moderation's eject outcomes).

#include "protocol/hex_fields.h"
#include "protocol/interpreter.h"
#include "protocol/requests.h"
#include "room/chat_lines.h"
#include "room/moderation_state.h"
#include "room/room_view.h"

namespace tovi {

using fields::contains;
using fields::from_digit;

namespace {

const std::string& room_full_text() {
    static const std::string hex = hex_from_bytes("The room you requested is full");
    return hex;
}

const std::string& rate_limit_text() {
    static const std::string hex = hex_from_bytes(
        "You've made too many requests too quickly.  Please reduce the rate of your requests.");
    return hex;
}

std::string without_nuls(std::string text) {
    std::erase(text, '\0');
    return text;
}

// The name field of a confirmation: "0B" with a byte count at digits 5-6, or "2B"
// with a digit count at digit 3. Nothing for any other form, or for a count that
// is not hexadecimal or runs past the end of the frame.
std::optional<std::string_view> confirmed_name(std::string_view t) {
    if (t.starts_with("0B")) return fields::counted_field(t, 5, 6, 7, true);
    if (t.starts_with("2B")) return fields::counted_field(t, 3, 3, 5, false);
    return std::nullopt;
}

}  // namespace

bool RoomInterpreter::server_notice(std::string_view payload) {
    if (contains(payload, room_full_text())) {
        if (p_.options.option(RoomOption::bust_full))
            p_.requests.answer_notice_with_join(p_.options.room());
        return false;
    }
    if (contains(payload, rate_limit_text())) {
        p_.pause.start_backoff();
        p_.chat.queue_chat_line(
            "Rate limit hit, previous kick or ban failed, Tovi will now be disabled for 25mins.");
        return false;
    }
    return true;
}

void RoomInterpreter::eject_failure(std::string_view payload) {
    static constexpr std::string_view kMark = "is no longer in this";
    const std::string t = bytes_from_hex(from_digit(payload, 33));
    // The name stands before the mark, followed by one separating character. A mark
    // missing from the decoded text (matched across a byte boundary, or before the
    // text read) leaves the name empty.
    const std::size_t at = t.find(kMark);
    const std::size_t length = (at == std::string::npos || at == 0) ? 0 : at - 1;
    p_.state.event_name.assign(t, 0, length);
    eject_events_->eject_failed(p_.state.event_name, "user is no longer in the room");
}

void RoomInterpreter::eject_confirmation(std::string_view payload) {
    const std::string_view t = from_digit(payload, 47);
    const auto name_field = confirmed_name(t);
    if (!name_field) {
        // Shown raw so the operator can see what came; nobody is recorded or announced
        // on a confirmation whose name cannot be read.
        p_.room.append(std::string(t) + "\r\n" + without_nuls(bytes_from_hex(t)) + "\r\n\r\n");
        eject_events_->eject_unreadable();
        return;
    }
    p_.state.event_name.assign(*name_field);
    const std::string name = bytes_from_hex(*name_field);
    p_.room.append(name + " ban confirmed\r\n");
    eject_events_->eject_confirmed(name, *name_field);
}

EjectEvents& EjectEvents::none() {
    struct None : EjectEvents {
        void eject_confirmed(std::string_view, std::string_view) override {}
        void eject_failed(std::string_view, std::string_view) override {}
        void eject_unreadable() override {}
    };
    static None none;
    return none;
}

}  // namespace tovi
