#pragma once

#include <string>
#include <string_view>

#include "ports/ports.h"
#include "room/moderation_history.h"

namespace tovi {

class BanPause;
class EjectQueue;
class RoomOptions;
class ModerationState;
class ChatLines;
class RoomView;
class RoomRequests;

// A decoded name with a parenthesised suffix loses the suffix and the character
// before it ("Joe (away)" becomes "Joe").
std::string clean_name(std::string name);

// Who comes into the room and who leaves it, by name, as events only: joins while
// the engine is on, not the room's own list read on entering; every leave.
class PeopleEvents {
public:
    virtual ~PeopleEvents() = default;
    virtual void person_joined(std::string_view name) = 0;
    virtual void person_left(std::string_view name) = 0;
};

// Keeps the roster in step with joins and leaves, ejects auto-ban entries as they
// enter, carries out "Auto Owner" and lifts time bans when they run out.
class JoinLeave {
public:
    struct Parts {
        ModerationState& moderation;
        ChatLines& chat;
        RoomRequests& requests;
        BanPause& pause;
        EjectQueue& ejects;    // the auto-ban's ejects; names that leave wait no more
        RoomOptions& options;  // the room, auto owner
        RoomView& room;
        Timers& timers;
    };
    explicit JoinLeave(Parts parts) : p_(parts) {}
    // Where the auto-ban ejects and the time bans lifted are reported.
    void set_events(ModerationEvents& events) { events_ = &events; }
    void set_people(PeopleEvents& people) { people_ = &people; }

    void user_joined(std::string_view hex_name, bool complete, bool silent);
    void user_left(std::string_view hex_name);

    void tick_autoban();    // tmr_autoban: the auto-ban eject of abname
    void tick_autoowner();  // tmr_autoowner: re-enter the room, the option acts once
    // tmr_ban_check: every 61st tick counts time bans down a minute. One that has run
    // out is lifted once the unban can be written (not while no 2A connection is
    // relayed, when it would be lost and the ban would stand for good).
    void tick_ban_check();

private:
    Parts p_;
    ModerationEvents* events_ = &ModerationEvents::none();
    PeopleEvents* people_ = nullptr;
    int tick_counter_ = 0;
    bool countdown_mark_ = false;
};

}  // namespace tovi
