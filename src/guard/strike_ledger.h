#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tovi {

// The points each name has earned by the guard's hits (and the ops' warnings),
// forgotten once a name has gone a set time without a hit. Names are found by
// their key; the names kept are bounded (limits::kMaxStrikeNames): past it the
// name whose last hit is oldest goes first. A hit, a look-up and the expiry of a
// name cost the same however many names are kept (the names are kept in the
// order of their last hit); only an op's search by a fragment walks them.
//
// Beside the points, each name has the points it would have had if the rules
// that only watch had acted too: what a watching rule reports is read off these.
class StrikeLedger {
public:
    struct Entry {
        std::string name;  // as last seen, cut as names are kept
        std::string key;
        int points = 0;
        int watch_points = 0;
        std::int64_t last_hit = 0;  // the guard's seconds
    };

    // Adds points for a hit now; the name's new count. Points that would take a
    // count past a large bound stop there.
    int add(std::string_view name, int points, std::int64_t now);
    // The same for a rule that only watches: the count the name would have.
    int add_watch(std::string_view name, int points, std::int64_t now);
    // The name's count, 0 when it has none.
    int points(std::string_view name) const;
    const Entry* find(std::string_view name) const;
    // The first name, oldest hit first, whose key contains the fragment (lower
    // case, no spaces).
    const Entry* find_containing(std::string_view fragment) const;
    // Forgets the name's points; whether it had any.
    bool pardon(std::string_view name);
    // Forgets every name whose last hit is `expiry_seconds` old or older; the
    // names forgotten, for the store.
    std::vector<std::string> expire(std::int64_t now, std::int64_t expiry_seconds);
    // Points as kept beyond the program, each name's last hit in the guard's
    // seconds. A name that has points already keeps the larger count.
    struct Kept {
        std::string name;
        int points = 0;
        std::int64_t last_hit = 0;
    };
    void restore(std::vector<Kept> kept);
    void clear();

    std::size_t size() const { return by_key_.size(); }
    // The names with points (the others have only what watching rules counted).
    std::size_t with_points() const { return with_points_; }
    // The names with points that the bound has pushed out since the last take.
    std::vector<std::string> take_evicted() { return std::exchange(evicted_, {}); }
    // Oldest hit first.
    const std::list<Entry>& entries() const { return entries_; }
    // What the kept names hold, as the guard's bound counts it.
    std::size_t bytes() const;
    // The most points a name can have; a count past it stays there.
    static constexpr int kMaxPoints = 1000;

private:
    Entry& touch(std::string_view name, std::int64_t now);
    void erase(std::list<Entry>::iterator at);

    std::list<Entry> entries_;  // by last hit, oldest first
    std::unordered_map<std::string, std::list<Entry>::iterator> by_key_;
    std::size_t with_points_ = 0;
    std::vector<std::string> evicted_;  // at most one name a hit, taken after it
};

}  // namespace tovi
