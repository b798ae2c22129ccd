#pragma once

#include <string_view>

#include "protocol/interpreter.h"
#include "room/moderation_history.h"

namespace tovi {

class ChatLines;
class ModerationState;
class RoomRequests;

// What follows from the service's answer to an eject, read with the eject that
// was asked for (or none): the room's line, a kick's unban, the banned list's
// entry and the history's row. The one place an eject's kind is read.
class EjectOutcomes : public EjectEvents {
public:
    struct Parts {
        RoomRequests& requests;
        ModerationState& moderation;
        ChatLines& chat;
    };
    explicit EjectOutcomes(Parts parts) : p_(parts) {}
    void set_events(ModerationEvents& events) { events_ = &events; }

    void eject_confirmed(std::string_view name, std::string_view hex_name) override;
    void eject_failed(std::string_view name, std::string_view reason) override;
    void eject_unreadable() override;

private:
    Parts p_;
    ModerationEvents* events_ = &ModerationEvents::none();
};

}  // namespace tovi
