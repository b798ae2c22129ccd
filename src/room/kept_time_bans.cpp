#include "room/kept_time_bans.h"

#include <algorithm>
#include <optional>
#include <string>

#include "policy/limits.h"
#include "ports/history_store.h"
#include "room/kept_text.h"

namespace tovi {

namespace {

// The longest time ban an op can give.
constexpr std::int64_t kMaxMinutes = 800;

}  // namespace

void KeptTimeBans::restore(HistoryStore* store, ModerationState& moderation) {
    store_ = store;
    const std::uint64_t generation = ++generation_;
    begun_.clear();
    ended_.clear();
    waiting_ = store_ != nullptr;
    if (!store_) return;
    walks_when_asked_ = walks_;
    kept_walks_ = 0;
    // Answered in order: the count of walks first, then the bans measured by it.
    store_->kept_values(kWalks, 1, [this, generation](std::vector<KeptValue> walks) {
        if (generation != generation_) return;
        for (const KeptValue& v : walks) {
            if (v.name.empty()) kept_walks_ = kept_count(v.value).value_or(0);
        }
    });
    store_->kept_values(kTimeBan, limits::kMaxBannedNames,
                        [this, generation, &moderation](std::vector<KeptValue> bans) {
                            if (generation == generation_) take_kept(bans, moderation);
                        });
}

void KeptTimeBans::take_kept(const std::vector<KeptValue>& bans, ModerationState& moderation) {
    waiting_ = false;
    const std::int64_t counted_meanwhile = walks_ - walks_when_asked_;
    walks_ = kept_walks_ + counted_meanwhile;
    restoring_ = true;
    for (const KeptValue& v : bans) {
        const auto ends_at = kept_count(v.value);
        // One unreadable, or of a name banned again or unbanned meanwhile, is the file's
        // no more.
        if (!ends_at || ended_.contains(v.name) || begun_.contains(v.name)) {
            if (!begun_.contains(v.name)) store_->forget_value(kTimeBan, v.name);
            continue;
        }
        // A walk count that went back (a file from elsewhere) cannot make a ban longer
        // than a ban can be; one whose end has passed is lifted at the next walk.
        const std::int64_t left = std::clamp<std::int64_t>(*ends_at - walks_, 0, kMaxMinutes);
        if (!moderation.add_banned(v.name, BanTag::time_ban(static_cast<int>(left)))) {
            store_->forget_value(kTimeBan, v.name);  // banned otherwise meanwhile
        }
    }
    restoring_ = false;
    // What came meanwhile is written now, against the walks the file had.
    if (counted_meanwhile > 0 || !begun_.empty()) keep_walks();
    for (const auto& [name, ends_at] : begun_) {
        keep_ban(name, kept_walks_ + ends_at - walks_when_asked_);
    }
    begun_.clear();
    ended_.clear();
}

void KeptTimeBans::keep_walks() {
    store_->keep_value({std::string(kWalks), "", std::to_string(walks_)});
}

void KeptTimeBans::keep_ban(std::string_view name, std::int64_t ends_at) {
    store_->keep_value({std::string(kTimeBan), std::string(name), std::to_string(ends_at)});
}

void KeptTimeBans::time_ban_began(std::string_view name, int minutes) {
    ++running_;
    if (!store_ || restoring_) return;
    if (waiting_) {
        begun_[std::string(name)] = walks_ + minutes;
        ended_.erase(std::string(name));
        return;
    }
    // The count its end is measured against is in the file before the ban is.
    if (running_ == 1) keep_walks();
    keep_ban(name, walks_ + minutes);
}

void KeptTimeBans::time_ban_ended(std::string_view name) {
    if (running_ > 0) --running_;
    if (!store_) return;
    if (waiting_) {
        begun_.erase(std::string(name));
        ended_.insert(std::string(name));
    }
    store_->forget_value(kTimeBan, name);
}

void KeptTimeBans::time_bans_counted_down() {
    if (running_ == 0) return;
    ++walks_;
    if (store_ && !waiting_) keep_walks();
}

}  // namespace tovi
