#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "guard/guard_settings.h"

namespace tovi {

// The room's recent lines as a wave recognises them, and its recent joins: what
// tells many names saying one line, or many names coming in, at once. Each line
// is found by its signature (line_measure.h); the lines kept are bounded
// (limits::kMaxWaveLines), the oldest going first, and each keeps at most as many
// names as a wave can ask for. Every operation costs the same however long the
// room has talked.
class WaveWatch {
public:
    static constexpr std::size_t kMaxNames = guard_bounds::kWaveNames.max;
    static constexpr std::size_t kMaxJoins = guard_bounds::kWaveJoins.max;

    struct Said {
        bool fired_now = false;  // this name made the line a wave
        bool in_wave = false;    // the line is a wave (now or before, within its time)
        // The names that said it, this one included, as they said it: those of
        // the wave when it fired now.
        const std::vector<std::string>* names = nullptr;
        const std::vector<std::string>* keys = nullptr;  // theirs, in the same order
    };

    // A line with that signature said by a name (with its kept_key) now: whether it makes (or is
    // part of) a wave of `names` names within `seconds`.
    Said said(std::uint64_t signature, std::string_view name, std::string_view key,
              std::int64_t now, std::size_t names, std::int64_t seconds);
    // A join now: whether it makes `joins` joins within `seconds`. The joins are
    // forgotten once they have made a wave.
    bool joined(std::int64_t now, std::size_t joins, std::int64_t seconds);
    // Forgets the lines first said `seconds` ago or longer.
    void forget_old(std::int64_t now, std::int64_t seconds);
    void clear();

    std::size_t lines() const { return by_signature_.size(); }
    std::size_t bytes() const;

private:
    struct Line {
        std::uint64_t signature = 0;
        std::int64_t first_said = 0;
        bool fired = false;
        std::vector<std::string> keys;
        std::vector<std::string> names;
    };
    using List = std::list<Line>;
    void drop(List::iterator at);

    List lines_;  // by first said, oldest first
    std::unordered_map<std::uint64_t, List::iterator> by_signature_;
    std::array<std::int64_t, kMaxJoins> joins_{};
    std::size_t join_count_ = 0;
    std::size_t join_next_ = 0;
};

}  // namespace tovi
