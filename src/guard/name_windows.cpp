/*
 * Decides from a name's recent line times and keys whether a new line completes a flood or a
 * repeat, and bounds how many names are remembered. NameWindows pairs a list ordered by last use
 * with a map from key to list node, and the two must change together. A leave stamps the window
 * and queues the same time; the window is later dropped for that leave only if both still agree.
 * Times must not run backwards, since the queue is read from its front.
 */
#include "guard/name_windows.h"

#include <algorithm>

#include "policy/limits.h"
#include "room/kept_text.h"

namespace tovi {

bool NameWindow::flood_hit(std::int64_t now, std::size_t count, std::int64_t seconds) {
    flood_[flood_next_] = now;
    flood_next_ = (flood_next_ + 1) % kFloodLines;
    flood_count_ = std::min(flood_count_ + 1, kFloodLines);
    count = std::clamp<std::size_t>(count, 1, kFloodLines);
    if (flood_count_ < count) return false;
    // The oldest of the last `count` lines.
    const std::size_t oldest = (flood_next_ + kFloodLines - count) % kFloodLines;
    // With 6 lines in 10 seconds, an oldest line at 0 and this one at 9 is a hit; at 10 it is not.
    if (now - flood_[oldest] >= seconds) return false;
    // The old times stay in the ring but are not read again: the next hit needs `count` new lines
    // first.
    flood_count_ = 0;
    return true;
}

bool NameWindow::repeat_hit(const LineShape& line, std::int64_t now, std::size_t count,
                            std::int64_t seconds, int percent) {
    const std::string_view key = key_of(line);
    if (key.empty()) return false;  // a line of spaces is nobody's repeat
    std::size_t alike = 1;          // this line
    for (std::size_t i = 0; i < line_count_; ++i) {
        const KeptLine& kept = lines_[i];
        if (now - kept.at >= seconds) continue;
        // Lengths too far apart cannot be alike enough: no need to compare.
        const std::size_t longer = std::max<std::size_t>(kept.size, key.size());
        const std::size_t shorter = std::min<std::size_t>(kept.size, key.size());
        // The distance is at least the difference in length. At 90 percent, sizes 20 and 17 are
        // skipped (300 > 200), while 20 and 18 are compared (200 is not more).
        if ((longer - shorter) * 100 > longer * static_cast<std::size_t>(100 - percent)) continue;
        if (alike_percent({kept.key.data(), kept.size}, key) >= percent) ++alike;
    }
    // The line that completes a repeat is not stored, so the next one starts from nothing.
    if (alike >= count) {
        line_count_ = 0;
        line_next_ = 0;
        return true;
    }
    KeptLine& slot = lines_[line_next_];
    std::copy(key.begin(), key.end(), slot.key.begin());
    slot.size = static_cast<std::uint8_t>(key.size());
    slot.at = now;
    line_next_ = (line_next_ + 1) % kRepeatLines;
    line_count_ = std::min(line_count_ + 1, kRepeatLines);
    return false;
}

NameWindow& NameWindows::seen(std::string_view name) {
    std::string key = kept_key(name);
    const auto found = by_key_.find(key);
    if (found != by_key_.end()) {
        // Splicing moves the node without copying it, so the iterator held in by_key_ stays valid.
        windows_.splice(windows_.end(), windows_, found->second);
        return *found->second;
    }
    if (by_key_.size() >= limits::kMaxGuardNames) drop(windows_.begin());
    windows_.emplace_back(kept_name(name), key);
    by_key_.emplace(std::move(key), std::prev(windows_.end()));
    return windows_.back();
}

const NameWindow* NameWindows::find(std::string_view name) const {
    const auto found = by_key_.find(kept_key(name));
    return found == by_key_.end() ? nullptr : &*found->second;
}

const NameWindow* NameWindows::find_key(const std::string& key) const {
    const auto found = by_key_.find(key);
    return found == by_key_.end() ? nullptr : &*found->second;
}

void NameWindows::joined(std::string_view name, std::int64_t now) { seen(name).joined(now); }

void NameWindows::left(std::string_view name, std::int64_t now) {
    std::string key = kept_key(name);
    // A leave of an unknown name makes no window.
    if (by_key_.find(key) == by_key_.end()) return;
    // A peer's stream of leaves is bounded too: past the bound the oldest leave
    // is forgotten at once (this one's own name perhaps).
    if (leaves_.size() >= limits::kMaxGuardNames) {
        const auto oldest = by_key_.find(leaves_.front().key);
        if (oldest != by_key_.end() && oldest->second->left_at() == leaves_.front().at)
            drop(oldest->second);
        leaves_.pop_front();
    }
    // Looked up again, because the drop above may have erased this very window and left an earlier
    // iterator dangling.
    const auto found = by_key_.find(key);
    if (found == by_key_.end()) return;
    found->second->left(now);
    leaves_.push_back({std::move(key), now});
}

void NameWindows::forget_left(std::int64_t now, std::int64_t keep_seconds) {
    // A leave at 100 kept for 30 seconds goes at 130.
    while (!leaves_.empty() && leaves_.front().at + keep_seconds <= now) {
        const auto found = by_key_.find(leaves_.front().key);
        // Back in the room since, or gone and back and gone again later: kept.
        if (found != by_key_.end() && found->second->left_at() == leaves_.front().at)
            drop(found->second);
        leaves_.pop_front();
    }
}

void NameWindows::drop(List::iterator at) {
    // The map entry goes first: the key it is found by lives in the list node erased next.
    by_key_.erase(at->key());
    windows_.erase(at);
}

void NameWindows::clear() {
    windows_.clear();
    by_key_.clear();
    leaves_.clear();
}

std::size_t NameWindows::bytes() const {
    std::size_t total = windows_.size() * (sizeof(NameWindow) + 4 * sizeof(void*) +
                                           sizeof(std::string) + sizeof(List::iterator));
    // The key counts twice, as the window and the map each hold a copy.
    for (const NameWindow& w : windows_) total += w.name().capacity() + 2 * w.key().capacity();
    for (const Leave& l : leaves_) total += sizeof(Leave) + l.key.capacity();
    return total;
}

}  // namespace tovi
