#include "room/kept_time_bans.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "policy/limits.h"
#include "ports/history_store.h"

namespace tovi {

namespace {

// The longest time ban an op can give.
constexpr std::int64_t kMaxMinutes = 800;

// A count as the file keeps it: decimal digits, nothing else.
std::optional<std::int64_t> read_count(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end || value < 0) return std::nullopt;
    return value;
}

}  // namespace

void KeptTimeBans::restore(HistoryStore* store, ModerationState& moderation) {
    store_ = store;
    if (!store_) return;
    for (const KeptValue& v : store_->kept_values(kWalks, 1)) {
        if (v.name.empty()) walks_ = read_count(v.value).value_or(0);
    }
    restoring_ = true;
    for (const KeptValue& v : store_->kept_values(kTimeBan, limits::kMaxBannedNames)) {
        const auto ends_at = read_count(v.value);
        if (!ends_at) {
            store_->forget_value(kTimeBan, v.name);
            continue;
        }
        // A walk count that went back (a file from elsewhere) cannot make a ban longer
        // than a ban can be; one whose end has passed is lifted at the next walk.
        const std::int64_t left = std::clamp<std::int64_t>(*ends_at - walks_, 0, kMaxMinutes);
        moderation.add_banned(v.name, BanTag::time_ban(static_cast<int>(left)));
    }
    restoring_ = false;
}

void KeptTimeBans::keep_walks() {
    store_->keep_value({std::string(kWalks), "", std::to_string(walks_)});
}

void KeptTimeBans::time_ban_began(std::string_view name, int minutes) {
    ++running_;
    if (!store_ || restoring_) return;
    // The count its end is measured against is in the file before the ban is.
    if (running_ == 1) keep_walks();
    store_->keep_value(
        {std::string(kTimeBan), std::string(name), std::to_string(walks_ + minutes)});
}

void KeptTimeBans::time_ban_ended(std::string_view name) {
    if (running_ > 0) --running_;
    if (store_) store_->forget_value(kTimeBan, name);
}

void KeptTimeBans::time_bans_counted_down() {
    if (running_ == 0) return;
    ++walks_;
    if (store_) keep_walks();
}

}  // namespace tovi
