#include "room/roster_names.h"

#include <algorithm>

#include "room/moderation_state.h"

namespace tovi {

void RosterNames::insert(std::string name) {
    std::string key = screen_name_key(name);
    std::string lowered = ascii_lower(name);
    const auto at = entries_.insert({std::move(lowered), arrivals_++, std::move(name)});
    by_key_[std::move(key)].push_back(at);
    view_current_ = false;
}

bool RosterNames::add(std::string name) {
    if (by_key_.contains(screen_name_key(name))) return false;
    insert(std::move(name));
    return true;
}

bool RosterNames::remove(std::string_view name) {
    const auto found = by_key_.find(screen_name_key(name));
    if (found == by_key_.end()) return false;
    std::vector<Entries::const_iterator>& with_key = found->second;
    // The first in list order among the entries with the key.
    const auto first = std::min_element(
        with_key.begin(), with_key.end(),
        [](Entries::const_iterator a, Entries::const_iterator b) { return *a < *b; });
    entries_.erase(*first);
    with_key.erase(first);
    if (with_key.empty()) by_key_.erase(found);
    view_current_ = false;
    return true;
}

void RosterNames::clear() {
    entries_.clear();
    by_key_.clear();
    view_current_ = false;
}

const std::vector<std::string>& RosterNames::names() const {
    if (!view_current_) {
        view_.clear();
        view_.reserve(entries_.size());
        for (const Entry& e : entries_) view_.push_back(e.name);
        view_current_ = true;
    }
    return view_;
}

}  // namespace tovi
