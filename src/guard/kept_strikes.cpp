#include "guard/kept_strikes.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "guard/guard.h"
#include "ports/history_store.h"
#include "policy/limits.h"
#include "room/kept_text.h"

namespace tovi {

namespace {

constexpr std::int64_t kClockEvery = 60;

}  // namespace

void KeptStrikes::restore(HistoryStore* store, Guard& guard) {
    store_ = store;
    const std::uint64_t generation = ++generation_;
    changed_.clear();
    waiting_ = store_ != nullptr;
    if (!store_) return;
    kept_clock_ = 0;
    // Answered in order: the clock first, then the points measured by it.
    store_->kept_values(kClock, 1, [this, generation](std::vector<KeptValue> clock) {
        if (generation != generation_) return;
        for (const KeptValue& v : clock) {
            if (v.name.empty()) kept_clock_ = kept_count(v.value).value_or(0);
        }
    });
    store_->kept_values(kPoints, limits::kMaxStrikeNames,
                        [this, generation, &guard](std::vector<KeptValue> points) {
                            if (generation == generation_) take_kept(points, guard);
                        });
}

void KeptStrikes::take_kept(const std::vector<KeptValue>& points, Guard& guard) {
    waiting_ = false;
    const std::int64_t clock = kept_clock_;
    // The guard's clock once it has the kept one: a name hit meanwhile was hit now.
    const std::int64_t now = std::max(guard.now(), clock);
    std::set<std::string> taken;  // the changed names' keys met among the kept
    std::vector<StrikeLedger::Kept> kept;
    for (const KeptValue& v : points) {
        // "<points> <last hit>"; a value that does not read is forgotten.
        const std::size_t space = v.value.find(' ');
        const auto count = kept_count(std::string_view(v.value).substr(0, space));
        const auto last_hit = space == std::string::npos
                                  ? std::nullopt
                                  : kept_count(std::string_view(v.value).substr(space + 1));
        const bool valid = count && last_hit && *count > 0 && !v.name.empty();
        const auto changed = changed_.find(kept_key(v.name));
        if (changed != changed_.end()) {
            // Hit meanwhile: the kept points and the new ones; pardoned meanwhile: none.
            taken.insert(changed->first);
            const int current = guard.ledger().points(v.name);
            if (current > 0) {
                const std::int64_t sum = (valid ? *count : 0) + current;
                kept.push_back({v.name, static_cast<int>(std::min<std::int64_t>(
                                            sum, StrikeLedger::kMaxPoints)),
                                now});
            }
            if (current <= 0 || v.name != changed->second) store_->forget_value(kPoints, v.name);
            continue;
        }
        if (!valid) {
            store_->forget_value(kPoints, v.name);
            continue;
        }
        // A hit after the clock kept (a file from elsewhere) is a hit now.
        kept.push_back({v.name,
                        static_cast<int>(std::min<std::int64_t>(*count, StrikeLedger::kMaxPoints)),
                        std::min(*last_hit, clock)});
    }
    for (const auto& [key, name] : changed_) {
        const int current = guard.ledger().points(name);
        if (!taken.contains(key) && current > 0) kept.push_back({name, current, now});
    }
    guard.restore(clock, std::move(kept));
    clock_kept_ = clock;
    if (changed_.empty()) return;
    // The clock as the guard now has it, then what changed meanwhile as the guard
    // now holds it.
    keep_clock(guard.now());
    for (const auto& [key, name] : changed_) {
        const StrikeLedger::Entry* e = guard.ledger().find(name);
        if (e && e->points > 0) {
            keep_points(name, e->points, e->last_hit);
        } else {
            store_->forget_value(kPoints, name);
        }
    }
    changed_.clear();
}

void KeptStrikes::keep_clock(std::int64_t now) {
    clock_kept_ = now;
    store_->keep_value({std::string(kClock), "", std::to_string(now)});
}

void KeptStrikes::keep_points(std::string_view name, int points, std::int64_t last_hit) {
    store_->keep_value({std::string(kPoints), std::string(name),
                        std::to_string(points) + " " + std::to_string(last_hit)});
}

void KeptStrikes::changed(std::string_view name, int points, std::int64_t last_hit,
                          std::int64_t now) {
    if (!store_) return;
    if (waiting_) {
        changed_.emplace(kept_key(name), std::string(name));
        return;
    }
    if (points <= 0) {
        store_->forget_value(kPoints, name);
        return;
    }
    // The clock its last hit is measured against is in the file before the points are.
    if (clock_kept_ != now) keep_clock(now);
    keep_points(name, points, last_hit);
}

void KeptStrikes::tick(std::int64_t now, bool any_points) {
    if (!store_ || waiting_ || !any_points || now - clock_kept_ < kClockEvery) return;
    keep_clock(now);
}

}  // namespace tovi
