#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "guard/guard_settings.h"
#include "guard/line_measure.h"

namespace tovi {

// What the guard remembers of one name in the room: when it joined, and its last
// few lines, each window of a fixed size whatever the name says.
class NameWindow {
public:
    // The most lines a flood or a repeat can ask for, and so the most kept.
    static constexpr std::size_t kFloodLines = guard_bounds::kFloodLines.max;
    static constexpr std::size_t kRepeatLines = guard_bounds::kRepeatLines.max;

    NameWindow(std::string name, std::string key) : name_(std::move(name)), key_(std::move(key)) {}

    const std::string& name() const { return name_; }  // as first seen, cut as names are kept
    const std::string& key() const { return key_; }
    // Its last join seen.
    const std::optional<std::int64_t>& joined_at() const { return joined_at_; }
    // Gone from the room since.
    const std::optional<std::int64_t>& left_at() const { return left_at_; }

    void joined(std::int64_t now) {
        joined_at_ = now;
        left_at_.reset();
    }
    void left(std::int64_t now) { left_at_ = now; }
    // It spoke: in the room, whatever came before.
    void spoke() { left_at_.reset(); }

    // A line now: whether it makes `count` lines within `seconds` (the line
    // counted). The window forgets its lines when they make a flood.
    bool flood_hit(std::int64_t now, std::size_t count, std::int64_t seconds);
    // Whether `count` of its lines within `seconds`, this one with them, are at
    // least `percent` alike; the line is kept. The window forgets its lines when
    // they make a repeat.
    bool repeat_hit(const LineShape& line, std::int64_t now, std::size_t count,
                    std::int64_t seconds, int percent);

private:
    struct KeptLine {
        std::array<char, kLineKeyBytes> key{};
        std::uint8_t size = 0;
        std::int64_t at = 0;
    };

    std::string name_;
    std::string key_;
    std::optional<std::int64_t> joined_at_;
    std::optional<std::int64_t> left_at_;
    // Flood: the times of its last lines, newest at `flood_next_ - 1`.
    std::array<std::int64_t, kFloodLines> flood_{};
    std::size_t flood_count_ = 0;
    std::size_t flood_next_ = 0;
    // Repeat: its last lines as repeats compare them.
    std::array<KeptLine, kRepeatLines> lines_{};
    std::size_t line_count_ = 0;
    std::size_t line_next_ = 0;
};

// The windows of the names in the room, found by key. Bounded (limits::
// kMaxGuardNames): past it the name least recently seen goes. A name that left is
// forgotten once its lines can no longer count (the longest window given), so a
// name that comes back at once is still known. Every operation costs the same
// however many names are known.
class NameWindows {
public:
    // The window of a name seen (made if new); it is the last the bound drops.
    NameWindow& seen(std::string_view name);
    const NameWindow* find(std::string_view name) const;
    // By the name's kept_key.
    const NameWindow* find_key(const std::string& key) const;
    void joined(std::string_view name, std::int64_t now);
    void left(std::string_view name, std::int64_t now);
    // Forgets the names that left `keep_seconds` ago or longer.
    void forget_left(std::int64_t now, std::int64_t keep_seconds);
    void clear();

    std::size_t size() const { return by_key_.size(); }
    std::size_t bytes() const;

private:
    using List = std::list<NameWindow>;
    void drop(List::iterator at);

    List windows_;  // least recently seen first
    std::unordered_map<std::string, List::iterator> by_key_;
    // Leaves in their order, each with the time it was recorded; a name seen again
    // since has its own left_at no longer equal, and is kept.
    struct Leave {
        std::string key;
        std::int64_t at;
    };
    std::deque<Leave> leaves_;
};

}  // namespace tovi
