#include "guard/kept_strikes.h"

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "guard/guard.h"
#include "ports/history_store.h"
#include "ports/limits.h"

namespace tovi {

namespace {

// A number as the file keeps it: decimal digits, nothing else.
std::optional<std::int64_t> read_number(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end || value < 0) return std::nullopt;
    return value;
}

constexpr std::int64_t kClockEvery = 60;

}  // namespace

void KeptStrikes::restore(HistoryStore* store, Guard& guard) {
    store_ = store;
    if (!store_) return;
    std::int64_t clock = 0;
    for (const KeptValue& v : store_->kept_values(kClock, 1)) {
        if (v.name.empty()) clock = read_number(v.value).value_or(0);
    }
    std::vector<StrikeLedger::Kept> kept;
    for (const KeptValue& v : store_->kept_values(kPoints, limits::kMaxStrikeNames)) {
        // "<points> <last hit>"; a value that does not read is forgotten.
        const std::size_t space = v.value.find(' ');
        const auto points = read_number(std::string_view(v.value).substr(0, space));
        const auto last_hit = space == std::string::npos
                                  ? std::nullopt
                                  : read_number(std::string_view(v.value).substr(space + 1));
        if (!points || !last_hit || *points <= 0 || v.name.empty()) {
            store_->forget_value(kPoints, v.name);
            continue;
        }
        // A hit after the clock kept (a file from elsewhere) is a hit now.
        kept.push_back({v.name,
                        static_cast<int>(std::min<std::int64_t>(*points, StrikeLedger::kMaxPoints)),
                        std::min(*last_hit, clock)});
    }
    clock_kept_ = clock;
    guard.restore(clock, std::move(kept));
}

void KeptStrikes::keep_clock(std::int64_t now) {
    clock_kept_ = now;
    store_->keep_value({std::string(kClock), "", std::to_string(now)});
}

void KeptStrikes::changed(std::string_view name, int points, std::int64_t last_hit,
                          std::int64_t now) {
    if (!store_) return;
    if (points <= 0) {
        store_->forget_value(kPoints, name);
        return;
    }
    // The clock its last hit is measured against is in the file before the points are.
    if (clock_kept_ != now) keep_clock(now);
    store_->keep_value({std::string(kPoints), std::string(name),
                        std::to_string(points) + " " + std::to_string(last_hit)});
}

void KeptStrikes::tick(std::int64_t now, bool any_points) {
    if (!store_ || !any_points || now - clock_kept_ < kClockEvery) return;
    keep_clock(now);
}

}  // namespace tovi
