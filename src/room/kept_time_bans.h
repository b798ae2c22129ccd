#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "room/moderation_state.h"

namespace tovi {

class HistoryStore;

// The running time bans kept in the history file, so that they outlive the
// program: a restart takes each up where it stood, and it is lifted when its
// minutes are over. A time ban's minutes are the walks of tmr_ban_check (one a
// minute while Tovi runs), so time comes from the timers alone.
//
// A ban is written once, when it begins, with the walk it ends at, and forgotten
// when it ends; each walk writes only the count of walks so far. A walk thus
// costs one write however many bans run, and a ban unbanned meanwhile is gone
// from the file as from the banned list.
class KeptTimeBans : public TimeBanEvents {
public:
    static constexpr std::string_view kTimeBan = "time ban";
    static constexpr std::string_view kWalks = "time-ban walks";

    // From now on the bans are kept in `store` (none: not kept); the bans it kept
    // enter the banned list with the minutes they had left.
    void restore(HistoryStore* store, ModerationState& moderation);

    void time_ban_began(std::string_view name, int minutes) override;
    void time_ban_ended(std::string_view name) override;
    void time_bans_counted_down() override;

    std::int64_t walks() const { return walks_; }
    std::size_t running() const { return running_; }

private:
    void keep_walks();

    HistoryStore* store_ = nullptr;
    std::int64_t walks_ = 0;  // walks that counted a time ban down, over every run
    std::size_t running_ = 0;
    bool restoring_ = false;
};

}  // namespace tovi
