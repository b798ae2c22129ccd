#include "room/roster_names.h"

#include "policy/limits.h"
#include "room/kept_text.h"
#include "room/moderation_state.h"

namespace tovi {

RosterNames& RosterNames::operator=(const RosterNames& other) {
    if (this == &other) return *this;
    // The keys as they were made from the whole names: a cut name's key cannot be
    // made again from what was kept of it.
    clear();
    for (const Entry& e : other.entries_) {
        const auto at = entries_.insert(entries_.end(), e);
        by_key_.emplace(e.key, at);
    }
    arrivals_ = other.arrivals_;
    return *this;
}

bool RosterNames::add(std::string name) {
    std::string key = kept_key(name);
    if (by_key_.contains(key)) return false;
    if (name.size() > limits::kMaxKeptName) name = kept_name(name);
    std::string lowered = ascii_lower(name);
    const auto at = entries_.insert({std::move(lowered), arrivals_++, std::move(name), key});
    by_key_.emplace(std::move(key), at);
    view_current_ = false;
    return true;
}

bool RosterNames::remove(std::string_view name) {
    const auto found = by_key_.find(kept_key(name));
    if (found == by_key_.end()) return false;
    entries_.erase(found->second);
    by_key_.erase(found);
    view_current_ = false;
    return true;
}

bool RosterNames::contains(std::string_view name) const { return by_key_.contains(kept_key(name)); }

void RosterNames::clear() {
    entries_.clear();
    by_key_.clear();
    view_current_ = false;
}

std::optional<std::size_t> RosterNames::find_containing(std::string_view fragment) const {
    const std::vector<std::string>& listed = names();
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (key_contains(name_part(listed[i]), fragment)) return i;
    }
    return std::nullopt;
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
