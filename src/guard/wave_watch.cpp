/*
 * Recognises a wave when enough different names say one line, or enough joins come, within a given
 * time. Lines sit in a list by first saying, with a hash from signature to node, and a repeat does
 * not move or renew a line, so the front is the oldest. Joins use a separate ring of times that
 * shares nothing with the lines.
 */
#include "guard/wave_watch.h"

#include <algorithm>

#include "policy/limits.h"
#include "room/kept_text.h"

namespace tovi {

WaveWatch::Said WaveWatch::said(std::uint64_t signature, std::string_view name,
                                std::string_view key, std::int64_t now, std::size_t names,
                                std::int64_t seconds) {
    names = std::clamp<std::size_t>(names, 1, kMaxNames);
    auto found = by_signature_.find(signature);
    // A line first said longer ago than the wave's time starts afresh.
    if (found != by_signature_.end() && now - found->second->first_said >= seconds) {
        drop(found->second);
        found = by_signature_.end();
    }
    if (found == by_signature_.end()) {
        if (by_signature_.size() >= limits::kMaxWaveLines) drop(lines_.begin());
        lines_.push_back({signature, now, false, {}, {}});
        found = by_signature_.emplace(signature, std::prev(lines_.end())).first;
    }
    Line& line = *found->second;
    const bool known = std::find(line.keys.begin(), line.keys.end(), key) != line.keys.end();
    // Past kMaxNames a name is no longer stored, yet it is still told the line is in a wave.
    if (!known && line.keys.size() < kMaxNames) {
        // Room for the names a wave can ask for and no more.
        if (line.keys.size() == line.keys.capacity()) {
            const std::size_t room =
                std::min(kMaxNames, std::max<std::size_t>(4, 2 * line.keys.size()));
            line.keys.reserve(room);
            line.names.reserve(room);
        }
        line.keys.emplace_back(key);
        line.names.push_back(kept_name(name));
    }
    Said out;
    // These point into the kept line, so they hold only until that line is dropped.
    out.names = &line.names;
    out.keys = &line.keys;
    // A wave fires once; later sayings, even by a known name, only report in_wave.
    if (line.fired) {
        out.in_wave = true;
        return out;
    }
    if (line.keys.size() >= names) {
        line.fired = true;
        out.fired_now = true;
        out.in_wave = true;
    }
    return out;
}

bool WaveWatch::joined(std::int64_t now, std::size_t joins, std::int64_t seconds) {
    joins = std::clamp<std::size_t>(joins, 1, kMaxJoins);
    joins_[join_next_] = now;
    join_next_ = (join_next_ + 1) % kMaxJoins;
    join_count_ = std::min(join_count_ + 1, kMaxJoins);
    if (join_count_ < joins) return false;
    // The slot of the join that began the last `joins` ones. In a ring of 10 with the next slot at
    // 2, five joins fill 7, 8, 9, 0 and 1, so this gives 7.
    const std::size_t oldest = (join_next_ + kMaxJoins - joins) % kMaxJoins;
    if (now - joins_[oldest] >= seconds) return false;
    // The times stay in the ring, but the next wave needs a full new count.
    join_count_ = 0;
    return true;
}

void WaveWatch::forget_old(std::int64_t now, std::int64_t seconds) {
    while (!lines_.empty() && now - lines_.front().first_said >= seconds) drop(lines_.begin());
}

void WaveWatch::drop(List::iterator at) {
    // The signature is read from the node, so the hash entry goes before it.
    by_signature_.erase(at->signature);
    lines_.erase(at);
}

void WaveWatch::clear() {
    lines_.clear();
    by_signature_.clear();
    join_count_ = 0;
    join_next_ = 0;
}

std::size_t WaveWatch::bytes() const {
    std::size_t total = lines_.size() * (sizeof(Line) + 4 * sizeof(void*) + sizeof(std::uint64_t) +
                                         sizeof(List::iterator));
    for (const Line& l : lines_) {
        total += (l.keys.capacity() + l.names.capacity()) * sizeof(std::string);
        for (const std::string& k : l.keys) total += k.capacity();
        for (const std::string& n : l.names) total += n.capacity();
    }
    return total;
}

}  // namespace tovi
