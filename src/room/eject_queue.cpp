/*
 * Sends an eject at once when nothing holds or waits, and otherwise keeps it until send_next finds
 * the pause over. Each waiting name stands in two places that must change together: a list for its
 * priority, which gives the order of leaving, and a hash by kept_key, which finds it. place adds
 * to both, while drop and send_next take from both. A waiting name is judged again when its turn
 * comes, and its sending or dropping is reported to events_.
 */
#include "room/eject_queue.h"

#include "policy/limits.h"
#include "room/ban_pause.h"
#include "room/kept_text.h"
#include "room/moderation_state.h"

namespace tovi {

namespace {

// The eject's name field has a one-byte length.
constexpr std::size_t kMaxEjectName = 255;

}  // namespace

bool EjectQueue::accepts() const { return enabled_ || !p_.pause.holds_ejects(); }

bool EjectQueue::waiting(std::string_view name) const {
    return !by_key_.empty() && by_key_.contains(kept_key(name));
}

EjectQueue::Outcome EjectQueue::request_eject(std::string_view name, PendingEject eject,
                                              EjectPriority priority) {
    // The length tested is that of the name as it came: 255 bytes pass, 256 do not.
    if (name.size() > kMaxEjectName || screen_name_key(name).empty()) return Outcome::unsendable;
    // A walk of send_next under way counts as a hold, so a request made from inside it cannot
    // overtake the names waiting.
    const bool held = p_.pause.holds_ejects() || sending_;
    if (!held && by_key_.empty()) {
        p_.sender.send_eject(name, std::move(eject));
        return Outcome::sent;
    }
    if (!enabled_) {
        if (held) return Outcome::let_go;
        p_.sender.send_eject(name, std::move(eject));
        return Outcome::sent;
    }

    std::string key = kept_key(name);
    if (const auto found = by_key_.find(key); found != by_key_.end()) {
        const Entries::iterator at = found->second;
        // A lower index leaves sooner: a name waiting as word_ban (4) moves up for op_command (0),
        // but stays for auto_ban (5).
        if (index_of(priority) >= index_of(at->priority)) return Outcome::already_waiting;
        // Taken out of the node before erase destroys it; the name then joins the end of its new
        // priority's list.
        Entry moved = std::move(*at);
        list_of(moved.priority).erase(at);
        by_key_.erase(found);
        moved.eject = std::move(eject);
        moved.priority = priority;
        place(std::move(moved));
        send_next();
        return Outcome::queued;
    }

    if (by_key_.size() >= limits::kMaxQueuedEjects) {
        // The newest of the lowest priority waiting gives way to a higher one.
        std::size_t lowest = kEjectPriorityCount;
        while (lowest > 0 && by_priority_[lowest - 1].empty()) --lowest;
        // lowest - 1 is the last priority with names waiting. With names at 0 and 3, lowest is 4:
        // a request at 2 displaces the newest at 3, one at 3 is refused.
        if (lowest == 0 || lowest - 1 <= index_of(priority)) {
            ++dropped_;
            return Outcome::refused;
        }
        ++dropped_;
        drop(std::prev(by_priority_[lowest - 1].end()), "the eject queue was full");
    }
    place({std::string(name), std::move(key), std::move(eject), priority});
    send_next();
    return Outcome::queued;
}

void EjectQueue::place(Entry entry) {
    Entries& list = list_of(entry.priority);
    // Copied before the entry is moved away. The hash can hold list iterators because they stay
    // valid while other entries come and go.
    std::string key = entry.key;
    list.push_back(std::move(entry));
    by_key_.emplace(std::move(key), std::prev(list.end()));
}

void EjectQueue::drop(Entries::iterator at, std::string_view why) {
    // Moved out first, since the key and the event's texts are still read once the node is gone.
    const Entry entry = std::move(*at);
    by_key_.erase(entry.key);
    list_of(entry.priority).erase(at);
    events_->moderated({.who = entry.eject.asked_by,
                        .what = "eject dropped",
                        .target = entry.name,
                        .outcome = why});
}

std::string_view EjectQueue::unwanted_because(const Entry& entry) const {
    const ModerationState& m = p_.moderation;
    if (!m.engine_enabled()) return "Tovi was disabled";
    if (!m.users().contains(entry.name)) return "no longer in the room";
    if (m.is_immune(entry.name)) return "immune";
    switch (entry.eject.kind) {
        case EjectKind::auto_ban:
            if (m.disabled(Switch::autoban)) return "auto-ban disabled";
            if (!m.auto_ban_match(entry.name)) return "no longer on auto ban";
            break;
        case EjectKind::word_ban:
            if (m.disabled(Switch::wordban)) return "word ban disabled";
            break;
        default:
            break;
    }
    // An empty reason means the eject is still wanted.
    return {};
}

void EjectQueue::send_next() {
    // A name sent starts the pause, which ends the walk; the names that are no
    // longer wanted leave on the way.
    if (sending_) return;
    sending_ = true;
    while (!by_key_.empty() && !p_.pause.holds_ejects()) {
        // The array runs in priority order, and a hash that is not empty means some list has a
        // first entry.
        Entries* first = nullptr;
        for (Entries& list : by_priority_) {
            if (!list.empty()) {
                first = &list;
                break;
            }
        }
        const Entries::iterator at = first->begin();
        if (const std::string_view why = unwanted_because(*at); !why.empty()) {
            drop(at, why);
            continue;
        }
        // The entry leaves both places before the event and the send, so neither finds the name
        // still waiting.
        Entry entry = std::move(*at);
        by_key_.erase(entry.key);
        first->erase(at);
        events_->moderated({.who = entry.eject.asked_by,
                            .what = "eject sent",
                            .target = entry.name,
                            .outcome = "waited in the eject queue"});
        p_.sender.send_eject(entry.name, std::move(entry.eject));
    }
    sending_ = false;
}

void EjectQueue::user_left(std::string_view name) {
    if (by_key_.empty()) return;
    const auto found = by_key_.find(kept_key(name));
    if (found == by_key_.end()) return;
    drop(found->second, "left the room");
}

void EjectQueue::clear() {
    for (Entries& list : by_priority_) {
        while (!list.empty()) drop(list.begin(), "a new client connection");
    }
}

void EjectQueue::drop_asked_by(std::string_view who, std::string_view why) {
    for (Entries& list : by_priority_) {
        for (auto at = list.begin(); at != list.end();) {
            // Taken before drop, which would leave `at` invalid.
            const auto next = std::next(at);
            if (at->eject.asked_by == who) drop(at, why);
            at = next;
        }
    }
}

void EjectQueue::set_enabled(bool on) {
    if (on == enabled_) return;
    // Set before the names are dropped, so accepts and request_eject already see the queue as off
    // while the drops are reported.
    enabled_ = on;
    if (on) return;
    for (Entries& list : by_priority_) {
        while (!list.empty()) drop(list.begin(), "the eject queue was turned off");
    }
}

std::vector<std::string> EjectQueue::names() const {
    std::vector<std::string> out;
    out.reserve(by_key_.size());
    for (const Entries& list : by_priority_) {
        for (const Entry& e : list) out.push_back(e.name);
    }
    return out;
}

}  // namespace tovi
