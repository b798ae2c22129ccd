#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "room/moderation_state.h"

namespace tovi {

class HistoryStore;
struct KeptValue;

// The running time bans kept in the history file, so that they outlive the
// program: a restart takes each up where it stood, and it is lifted when its
// minutes are over. A time ban's minutes are the walks of tmr_ban_check (one a
// minute while Tovi runs), so time comes from the timers alone.
//
// A ban is written once, when it begins, with the walk it ends at, and forgotten
// when it ends; each walk writes only the count of walks so far. A walk thus
// costs one write however many bans run, and a ban unbanned meanwhile is gone
// from the file as from the banned list.
//
// The store answers later: until it has said what it kept, the walks of this run
// are counted from where they stood and the bans begun are held, then written
// against the walks the file had.
class KeptTimeBans : public TimeBanEvents {
public:
    static constexpr std::string_view kTimeBan = "time ban";
    static constexpr std::string_view kWalks = "time-ban walks";

    // From now on the bans are kept in `store` (none: not kept); the bans it kept
    // enter the banned list with the minutes they had left, once it has answered.
    void restore(HistoryStore* store, ModerationState& moderation);
    // Whether the store has said what it kept (or there is none).
    bool restored() const { return !waiting_; }

    void time_ban_began(std::string_view name, int minutes) override;
    void time_ban_ended(std::string_view name) override;
    void time_bans_counted_down() override;

    std::int64_t walks() const { return walks_; }
    std::size_t running() const { return running_; }

private:
    void keep_walks();
    void keep_ban(std::string_view name, std::int64_t ends_at);
    void take_kept(const std::vector<KeptValue>& bans, ModerationState& moderation);

    HistoryStore* store_ = nullptr;
    std::uint64_t generation_ = 0;  // an answer of a store let go of is ignored
    std::int64_t walks_ = 0;        // walks that counted a time ban down, over every run
    std::size_t running_ = 0;
    bool restoring_ = false;
    // While the store's answer is awaited: the walks counted when it was asked and
    // the count it has, the bans begun (each with the walk it ends at, on this
    // run's count) and the names whose bans ended meanwhile.
    bool waiting_ = false;
    std::int64_t walks_when_asked_ = 0;
    std::int64_t kept_walks_ = 0;
    std::map<std::string, std::int64_t> begun_;
    std::set<std::string> ended_;
};

}  // namespace tovi
