#include "room/banned_names.h"

#include "ports/limits.h"
#include "room/kept_text.h"

namespace tovi {

BannedNames& BannedNames::operator=(const BannedNames& other) {
    if (this == &other) return *this;
    // The keys as they were made from the whole names: a cut name's key cannot be
    // made again from what was kept of it.
    clear();
    for (const Node& node : other.nodes_) {
        nodes_.push_back(node);
        const auto last = std::prev(nodes_.end());
        by_key_.emplace(last->key, last);
    }
    return *this;
}

bool BannedNames::add(std::string_view name, std::string tag) {
    if (nodes_.size() >= limits::kMaxBannedNames) return false;
    std::string key = kept_key(name);
    if (by_key_.contains(key)) return false;
    nodes_.push_back({{kept_name(name), std::move(tag)}, std::move(key)});
    const auto last = std::prev(nodes_.end());
    by_key_.emplace(last->key, last);
    return true;
}

BannedNames::const_iterator BannedNames::find(std::string_view name) const {
    const auto at = by_key_.find(kept_key(name));
    return at == by_key_.end() ? end() : const_iterator(at->second);
}

BannedNames::const_iterator BannedNames::find_containing(std::string_view fragment) const {
    for (auto at = nodes_.begin(); at != nodes_.end(); ++at) {
        // The tail of a cut key is in capitals, which no fragment holds.
        if (at->key.find(fragment) != std::string::npos) return const_iterator(at);
    }
    return end();
}

BannedNames::const_iterator BannedNames::erase(const_iterator at) {
    by_key_.erase(at.at_->key);
    return const_iterator(nodes_.erase(at.at_));
}

bool BannedNames::remove(std::string_view name) {
    if (nodes_.empty()) return false;  // nothing to look for: no key to make
    const auto at = find(name);
    if (at == end()) return false;
    erase(at);
    return true;
}

void BannedNames::set_tag(const_iterator at, std::string tag) {
    // The list is this object's own: the iterator is only a place in it.
    const auto mutable_at = nodes_.erase(at.at_, at.at_);
    mutable_at->entry.tag = std::move(tag);
}

void BannedNames::clear() {
    by_key_.clear();
    nodes_.clear();
}

}  // namespace tovi
