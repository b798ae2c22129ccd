#include "guard/name_windows.h"

#include <algorithm>

#include "ports/limits.h"
#include "room/kept_text.h"

namespace tovi {

bool NameWindow::flood_hit(std::int64_t now, std::size_t count, std::int64_t seconds) {
    flood[flood_next] = now;
    flood_next = (flood_next + 1) % kFloodLines;
    flood_count = std::min(flood_count + 1, kFloodLines);
    count = std::clamp<std::size_t>(count, 1, kFloodLines);
    if (flood_count < count) return false;
    // The oldest of the last `count` lines.
    const std::size_t oldest = (flood_next + kFloodLines - count) % kFloodLines;
    if (now - flood[oldest] >= seconds) return false;
    flood_count = 0;
    return true;
}

bool NameWindow::repeat_hit(const LineShape& line, std::int64_t now, std::size_t count,
                            std::int64_t seconds, int percent) {
    const std::string_view key = line.key_view();
    std::size_t alike = 1;  // this line
    if (!key.empty()) {
        for (std::size_t i = 0; i < line_count; ++i) {
            const KeptLine& kept = lines[i];
            if (now - kept.at >= seconds) continue;
            // Lengths too far apart cannot be alike enough: no need to compare.
            const std::size_t longer = std::max(kept.size, static_cast<std::uint8_t>(key.size()));
            const std::size_t shorter = std::min<std::size_t>(kept.size, key.size());
            if ((longer - shorter) * 100 > longer * static_cast<std::size_t>(100 - percent))
                continue;
            if (alike_percent(kept.view(), key) >= percent) ++alike;
        }
    }
    if (!key.empty() && alike >= count) {
        line_count = 0;
        line_next = 0;
        return true;
    }
    if (key.empty()) return false;  // a line of spaces is nobody's repeat
    KeptLine& slot = lines[line_next];
    std::copy(key.begin(), key.end(), slot.key.begin());
    slot.size = static_cast<std::uint8_t>(key.size());
    slot.at = now;
    line_next = (line_next + 1) % kRepeatLines;
    line_count = std::min(line_count + 1, kRepeatLines);
    return false;
}

NameWindow& NameWindows::seen(std::string_view name, std::int64_t now) {
    std::string key = kept_key(name);
    const auto found = by_key_.find(key);
    if (found != by_key_.end()) {
        windows_.splice(windows_.end(), windows_, found->second);
        NameWindow& w = *found->second;
        w.last_seen = now;
        return w;
    }
    if (by_key_.size() >= limits::kMaxGuardNames) drop(windows_.begin());
    windows_.emplace_back();
    NameWindow& w = windows_.back();
    w.name = kept_name(name);
    w.key = key;
    w.last_seen = now;
    by_key_.emplace(std::move(key), std::prev(windows_.end()));
    return w;
}

const NameWindow* NameWindows::find(std::string_view name) const {
    const auto found = by_key_.find(kept_key(name));
    return found == by_key_.end() ? nullptr : &*found->second;
}

const NameWindow* NameWindows::find_key(const std::string& key) const {
    const auto found = by_key_.find(key);
    return found == by_key_.end() ? nullptr : &*found->second;
}

void NameWindows::joined(std::string_view name, std::int64_t now) {
    NameWindow& w = seen(name, now);
    w.joined_at = now;
    w.left_at.reset();
}

void NameWindows::left(std::string_view name, std::int64_t now) {
    std::string key = kept_key(name);
    if (by_key_.find(key) == by_key_.end()) return;
    // A peer's stream of leaves is bounded too: past the bound the oldest leave
    // is forgotten at once (this one's own name perhaps).
    if (leaves_.size() >= limits::kMaxGuardNames) {
        const auto oldest = by_key_.find(leaves_.front().key);
        if (oldest != by_key_.end() && oldest->second->left_at == leaves_.front().at)
            drop(oldest->second);
        leaves_.pop_front();
    }
    const auto found = by_key_.find(key);
    if (found == by_key_.end()) return;
    found->second->left_at = now;
    leaves_.push_back({std::move(key), now});
}

void NameWindows::forget_left(std::int64_t now, std::int64_t keep_seconds) {
    while (!leaves_.empty() && leaves_.front().at + keep_seconds <= now) {
        const auto found = by_key_.find(leaves_.front().key);
        // Back in the room since, or gone and back and gone again later: kept.
        if (found != by_key_.end() && found->second->left_at == leaves_.front().at)
            drop(found->second);
        leaves_.pop_front();
    }
}

void NameWindows::drop(List::iterator at) {
    by_key_.erase(at->key);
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
    for (const NameWindow& w : windows_) total += w.name.capacity() + 2 * w.key.capacity();
    for (const Leave& l : leaves_) total += sizeof(Leave) + l.key.capacity();
    return total;
}

}  // namespace tovi
