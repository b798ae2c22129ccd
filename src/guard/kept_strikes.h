#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tovi {

class Guard;
class HistoryStore;
struct KeptValue;

// The guard's points kept in the history file, so that they outlive the program:
// each name with points is a kept value of its count and its last hit, forgotten
// when its points are. The guard's clock is its one-second ticks, so its seconds
// are kept too: a restart takes them up where they stood, and points age only
// while Tovi runs (as time bans do). The clock is written with each change of
// points and once a minute while any name has points: a restart loses at most a
// minute of a count's age.
//
// The store answers later: until it has said what it kept, the names whose points
// change are noted; then a name hit meanwhile has its kept points and the new
// ones, one pardoned meanwhile none, and each is written as the guard then holds it.
class KeptStrikes {
public:
    static constexpr std::string_view kPoints = "guard points";
    static constexpr std::string_view kClock = "guard seconds";

    // From now on the points are kept in `store` (none: not kept); the points and
    // the clock it kept are given to the guard once it has answered.
    void restore(HistoryStore* store, Guard& guard);
    // Whether the store has said what it kept (or there is none).
    bool restored() const { return !waiting_; }

    // A name's points, 0 when forgotten; its last hit and the clock now.
    void changed(std::string_view name, int points, std::int64_t last_hit, std::int64_t now);
    // A second of the guard's clock has passed.
    void tick(std::int64_t now, bool any_points);

private:
    void keep_clock(std::int64_t now);
    void keep_points(std::string_view name, int points, std::int64_t last_hit);
    void take_kept(const std::vector<KeptValue>& points, Guard& guard);

    HistoryStore* store_ = nullptr;
    std::uint64_t generation_ = 0;  // an answer of a store let go of is ignored
    std::int64_t clock_kept_ = -1;
    std::int64_t kept_clock_ = 0;  // as the store answered it
    bool waiting_ = false;
    // The names whose points changed before the store answered (soon, even a failing
    // one), by their kept key.
    std::map<std::string, std::string> changed_;
};

}  // namespace tovi
