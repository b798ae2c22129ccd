/*
 * Keeps entries, keys and modes in three parallel vectors that share an index, so whatever adds or
 * removes an entry must touch all three. The lookups scan from the front and return the lowest
 * index that fits.
 */
#include "room/keyed_list.h"

#include <algorithm>

#include "room/moderation_state.h"

namespace tovi {

void KeyedList::push_back(std::string entry, MatchMode mode) {
    // "bob" is its own key and stores nullopt, while "Bob" gets a made one. Both steps read
    // `entry`, so they come before it is moved.
    const bool own_key = std::none_of(entry.begin(), entry.end(),
                                      [](char c) { return c == ' ' || (c >= 'A' && c <= 'Z'); });
    keys_.push_back(own_key ? std::nullopt : std::optional<std::string>(screen_name_key(entry)));
    entries_.push_back(std::move(entry));
    modes_.push_back(mode);
}

void KeyedList::erase_at(std::size_t i) {
    if (i >= entries_.size()) return;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
    modes_.erase(modes_.begin() + static_cast<std::ptrdiff_t>(i));
}

void KeyedList::clear() {
    entries_.clear();
    keys_.clear();
    modes_.clear();
}

std::optional<std::size_t> KeyedList::find_key(std::string_view wanted) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (key(i) == wanted) return i;
    }
    return std::nullopt;
}

// An empty fragment is found in any key, so it gives entry 0 unless the list is empty.
std::optional<std::size_t> KeyedList::find_containing(std::string_view fragment) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (key(i).find(fragment) != std::string_view::npos) return i;
    }
    return std::nullopt;
}

}  // namespace tovi
