/*
 * Keeps a bounded count of points per name, in a list ordered by last hit and a hash from each
 * name's key to its list node. Both kinds of hit go through touch, which finds or makes the entry
 * and moves it to the back, so eviction and expiry only have to look at the front. Single removals
 * go through erase, which keeps list, hash and with_points_ in step. Bulk loading breaks the order
 * for a while and sorts at the end.
 */
#include "guard/strike_ledger.h"

#include <algorithm>

#include "policy/limits.h"
#include "room/kept_text.h"

namespace tovi {

StrikeLedger::Entry& StrikeLedger::touch(std::string_view name, std::int64_t now) {
    std::string key = kept_key(name);
    auto found = by_key_.find(key);
    if (found != by_key_.end()) {
        // The newest hit goes last, where expiry reaches it last.
        entries_.splice(entries_.end(), entries_, found->second);
        Entry& e = *found->second;
        e.name = kept_name(name);
        // A time earlier than the one held, as restore may bring, does not make the name look
        // older.
        e.last_hit = std::max(e.last_hit, now);
        return e;
    }
    // Room is made before the insert, so the bound is not passed even briefly. A name with watch
    // points only leaves without being reported.
    if (by_key_.size() >= limits::kMaxStrikeNames) {
        if (entries_.front().points > 0) evicted_.push_back(entries_.front().name);
        erase(entries_.begin());
    }
    // The entry takes a copy of the key because the next line moves the original into the hash.
    entries_.push_back({kept_name(name), key, 0, 0, now});
    by_key_.emplace(std::move(key), std::prev(entries_.end()));
    return entries_.back();
}

void StrikeLedger::erase(std::list<Entry>::iterator at) {
    if (at->points > 0) --with_points_;
    // The hash goes first: its key is read from the node that the next line destroys.
    by_key_.erase(at->key);
    entries_.erase(at);
}

int StrikeLedger::add(std::string_view name, int points, std::int64_t now) {
    Entry& e = touch(name, now);
    // Tested before the sum, so a name is counted once, when it leaves zero.
    if (e.points == 0 && points > 0) ++with_points_;
    e.points = std::min(kMaxPoints, e.points + std::max(points, 0));
    // What the watching rules count includes every real hit.
    e.watch_points = std::min(kMaxPoints, std::max(e.watch_points + std::max(points, 0), e.points));
    return e.points;
}

int StrikeLedger::add_watch(std::string_view name, int points, std::int64_t now) {
    // A watched hit also renews last_hit, so it puts off the expiry of real points.
    Entry& e = touch(name, now);
    e.watch_points = std::min(kMaxPoints, e.watch_points + std::max(points, 0));
    return e.watch_points;
}

const StrikeLedger::Entry* StrikeLedger::find(std::string_view name) const {
    const auto found = by_key_.find(kept_key(name));
    return found == by_key_.end() ? nullptr : &*found->second;
}

int StrikeLedger::points(std::string_view name) const {
    const Entry* e = find(name);
    return e ? e->points : 0;
}

const StrikeLedger::Entry* StrikeLedger::find_containing(std::string_view fragment) const {
    for (const Entry& e : entries_) {
        if (e.key.find(fragment) != std::string::npos) return &e;
    }
    return nullptr;
}

bool StrikeLedger::pardon(std::string_view name) {
    const auto found = by_key_.find(kept_key(name));
    if (found == by_key_.end()) return false;
    const bool had = found->second->points > 0 || found->second->watch_points > 0;
    erase(found->second);
    return had;
}

std::vector<std::string> StrikeLedger::expire(std::int64_t now, std::int64_t expiry_seconds) {
    std::vector<std::string> gone;
    // With an expiry of 50, a hit at 100 goes at 150 and stays at 149. The first younger entry
    // ends the walk.
    while (!entries_.empty() && entries_.front().last_hit + expiry_seconds <= now) {
        gone.push_back(entries_.front().name);
        erase(entries_.begin());
    }
    return gone;
}

void StrikeLedger::restore(std::vector<Kept> kept) {
    for (const Kept& k : kept) {
        if (k.points <= 0) continue;
        Entry& e = touch(k.name, k.last_hit);
        if (e.points == 0) ++with_points_;
        // The larger count wins and they are not summed: 4 held and 6 kept give 6.
        e.points = std::min(kMaxPoints, std::max(e.points, k.points));
        e.watch_points = std::max(e.watch_points, e.points);
    }
    // They come in no set order: each goes to its place by its last hit, so that
    // expiry still meets the oldest first. (The hash holds iterators, which a
    // sort of the list keeps.)
    entries_.sort([](const Entry& a, const Entry& b) { return a.last_hit < b.last_hit; });
}

void StrikeLedger::clear() {
    entries_.clear();
    by_key_.clear();
    with_points_ = 0;
}

std::size_t StrikeLedger::bytes() const {
    // A list node and a hash node per name, with their texts.
    std::size_t total = 0;
    // The key counts twice, once in the entry and once in the hash.
    for (const Entry& e : entries_) total += e.name.capacity() + 2 * e.key.capacity();
    return total + entries_.size() * (sizeof(Entry) + 4 * sizeof(void*) + sizeof(std::string) +
                                      sizeof(std::list<Entry>::iterator));
}

}  // namespace tovi
