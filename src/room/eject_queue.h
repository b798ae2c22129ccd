#pragma once

#include <array>
#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "room/eject.h"
#include "room/moderation_history.h"

namespace tovi {

class BanPause;
class ModerationState;

// Which eject leaves first when several wait: the lower, the sooner. Within one
// priority they leave in the order they came.
enum class EjectPriority : std::size_t {
    op_command,  // an op's ban, kick or time ban
    wave,        // many names saying one line, or joining at once
    flood,       // one name's flood of lines
    rule,        // the other rules on what is said: repeats, capitals, long lines
    word_ban,    // a word of the word-ban list was said
    auto_ban,    // a name of the auto-ban list joined or spoke
};
inline constexpr std::size_t kEjectPriorityCount = 6;
inline constexpr std::size_t index_of(EjectPriority p) { return static_cast<std::size_t>(p); }

// What writes an eject to the service (the room requests): it starts the ban pause
// and records what the service's answer will be read as.
class EjectSender {
public:
    virtual ~EjectSender() = default;
    virtual void send_eject(std::string_view name, PendingEject eject) = 0;
};

// The one way an eject leaves the program. Each eject starts the ban pause, and
// while the pause or the rate-limit back-off runs no eject may go; an automatic
// eject that comes then waits here, and leaves as soon as the pause allows, one
// per pause, so the service sees ejects no closer together than before.
//
// Contract of request_eject (name, eject, priority):
// - nothing holds ejects and nothing waits: the eject is sent now (`sent`);
// - otherwise, with the queue on, the name waits (`queued`); a name waits once: asked
//   again at a higher priority it moves up and takes the new eject (`queued`),
//   otherwise the first request stands (`already_waiting`);
// - with the queue off (the eject queue switch), an eject held by the pause or the
//   back-off is not sent at all (`let_go`), as before there was a queue;
// - a full queue (limits::kMaxQueuedEjects) makes room for a higher priority by
//   dropping the newest of the lowest; a request it cannot place is `refused`;
// - a name that cannot be sent (no key, or longer than the eject's one-byte length
//   can say) is neither sent nor kept (`unsendable`).
// The caller reports its own request (a history row by the outcome); the queue
// reports what becomes of a waiting name later: sent, or dropped.
//
// When its turn comes a name is sent only if it is still wanted: the engine is
// enabled, the name is not immune and is still in the room's roster, and for an
// auto-ban or word ban that feature is still on (and the name still listed for
// auto-ban). A name that leaves the room is dropped at once (the auto-ban list
// catches a return). A new client connection empties the queue.
//
// Every operation costs the same however many names wait: a name is found by its
// key in a hash, and each priority keeps its names in a list of arrival.
class EjectQueue {
public:
    enum class Outcome { sent, queued, already_waiting, let_go, refused, unsendable };

    struct Parts {
        const BanPause& pause;
        const ModerationState& moderation;
        EjectSender& sender;
    };
    explicit EjectQueue(Parts parts) : p_(parts) {}
    EjectQueue(const EjectQueue&) = delete;
    EjectQueue& operator=(const EjectQueue&) = delete;

    // Where names sent or dropped from the queue are reported.
    void set_events(ModerationEvents& events) { events_ = &events; }

    Outcome request_eject(std::string_view name, PendingEject eject, EjectPriority priority);

    // The pause or the back-off may have ended: the first name still wanted leaves.
    void send_next();
    // The name left the room: it no longer waits.
    void user_left(std::string_view name);
    // A new client connection: the room the names waited in is gone, and they with it.
    void clear();
    // What the one who asked (PendingEject::asked_by) still has waiting is
    // withdrawn, for that reason.
    void drop_asked_by(std::string_view who, std::string_view why);

    // The eject queue switch, on for a new install. Turned off, the names waiting
    // are let go.
    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Whether an automatic eject found now can still be acted on: nothing holds
    // ejects, or the queue will keep it.
    bool accepts() const;

    std::size_t size() const { return by_key_.size(); }
    bool empty() const { return by_key_.empty(); }
    bool waiting(std::string_view name) const;
    // Requests refused or names dropped for want of room, since the start.
    std::size_t dropped() const { return dropped_; }
    // The waiting names in the order they will leave.
    std::vector<std::string> names() const;

private:
    struct Entry {
        std::string name;
        std::string key;
        PendingEject eject;
        EjectPriority priority;
    };
    using Entries = std::list<Entry>;

    // Whether the name is still to be ejected when its turn comes; why not.
    std::string_view unwanted_because(const Entry& entry) const;
    void drop(Entries::iterator at, std::string_view why);
    void place(Entry entry);
    Entries& list_of(EjectPriority p) { return by_priority_[index_of(p)]; }

    Parts p_;
    ModerationEvents* events_ = &ModerationEvents::none();
    bool enabled_ = true;
    std::array<Entries, kEjectPriorityCount> by_priority_;
    std::unordered_map<std::string, Entries::iterator> by_key_;
    std::size_t dropped_ = 0;
    bool sending_ = false;  // send_next under way: a request made meanwhile only queues
};

}  // namespace tovi
