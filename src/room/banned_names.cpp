#include "room/banned_names.h"

#include <functional>

#include "policy/limits.h"
#include "room/kept_text.h"

namespace tovi {

BannedNames& BannedNames::operator=(const BannedNames& other) {
    if (this == &other) return *this;
    // The keys as they were made from the whole names: a cut name's key cannot be
    // made again from what was kept of it.
    clear();
    for (const Node& node : other.nodes_) {
        nodes_.push_back(node);
        by_key_.insert(std::prev(nodes_.end()));
    }
    return *this;
}

bool BannedNames::add(std::string_view name, BanTag tag) {
    if (nodes_.size() >= limits::kMaxBannedNames) return false;
    std::string key = kept_key(name);
    if (by_key_.find(key)) return false;
    nodes_.push_back({{kept_name(name), tag}, std::move(key)});
    by_key_.insert(std::prev(nodes_.end()));
    return true;
}

BannedNames::const_iterator BannedNames::find(std::string_view name) const {
    const auto* at = by_key_.find(kept_key(name));
    return at ? const_iterator(*at) : end();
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

void BannedNames::set_tag(const_iterator at, BanTag tag) {
    // The list is this object's own: the iterator is only a place in it.
    const auto mutable_at = nodes_.erase(at.at_, at.at_);
    mutable_at->entry.tag = tag;
}

void BannedNames::clear() {
    by_key_.clear();
    nodes_.clear();
}

std::size_t BannedNames::Index::hash_of(std::string_view key) {
    return std::hash<std::string_view>{}(key) | 1;  // never 0, which marks an empty slot
}

std::size_t BannedNames::Index::slot_of(std::string_view key, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.hash == 0 || (slot.hash == hash && slot.node->key == key)) return i;
    }
}

const BannedNames::Nodes::iterator* BannedNames::Index::find(std::string_view key) const {
    if (used_ == 0) return nullptr;
    const Slot& slot = slots_[slot_of(key, hash_of(key))];
    return slot.hash == 0 ? nullptr : &slot.node;
}

void BannedNames::Index::place(const Slot& slot) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slot.hash & mask;
    while (slots_[i].hash != 0) i = (i + 1) & mask;
    slots_[i] = slot;
}

void BannedNames::Index::insert(Nodes::iterator node) {
    if (2 * (used_ + 1) > slots_.size()) {
        std::vector<Slot> old(std::max<std::size_t>(16, 2 * slots_.size()));
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.hash != 0) place(slot);
        }
    }
    place({hash_of(node->key), node});
    ++used_;
}

void BannedNames::Index::erase(std::string_view key) {
    if (used_ == 0) return;
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = slot_of(key, hash_of(key));
    if (slots_[hole].hash == 0) return;
    // The entries after it that would no longer be found past the hole move into it.
    for (std::size_t next = (hole + 1) & mask; slots_[next].hash != 0; next = (next + 1) & mask) {
        const std::size_t home = slots_[next].hash & mask;
        const bool home_between =
            hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (!home_between) {
            slots_[hole] = slots_[next];
            hole = next;
        }
    }
    slots_[hole] = Slot{};
    --used_;
}

void BannedNames::Index::clear() {
    slots_.clear();
    used_ = 0;
}

}  // namespace tovi
