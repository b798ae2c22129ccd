#pragma once

#include <cstdint>
#include <string_view>

namespace tovi {

class Guard;
class HistoryStore;

// The guard's points kept in the history file, so that they outlive the program:
// each name with points is a kept value of its count and its last hit, forgotten
// when its points are. The guard's clock is its one-second ticks, so its seconds
// are kept too: a restart takes them up where they stood, and points age only
// while Tovi runs (as time bans do). The clock is written with each change of
// points and once a minute while any name has points: a restart loses at most a
// minute of a count's age.
class KeptStrikes {
public:
    static constexpr std::string_view kPoints = "guard points";
    static constexpr std::string_view kClock = "guard seconds";

    // From now on the points are kept in `store` (none: not kept); the points and
    // the clock it kept are given to the guard.
    void restore(HistoryStore* store, Guard& guard);

    // A name's points, 0 when forgotten; its last hit and the clock now.
    void changed(std::string_view name, int points, std::int64_t last_hit, std::int64_t now);
    // A second of the guard's clock has passed.
    void tick(std::int64_t now, bool any_points);

private:
    void keep_clock(std::int64_t now);

    HistoryStore* store_ = nullptr;
    std::int64_t clock_kept_ = -1;
};

}  // namespace tovi
