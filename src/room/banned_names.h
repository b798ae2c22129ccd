#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "room/eject.h"

namespace tovi {

// An entry of lst_ejected with its ban tag (lst_ban_tag).
struct BannedName {
    std::string name;
    BanTag tag;
    friend bool operator==(const BannedName&, const BannedName&) = default;
};

// lst_ejected with lst_ban_tag: the banned names in the order they came, at most
// one for each key. The service confirms and fails ejects one name at a time, so
// a name is found by its key in a hash and leaves a linked list: a confirmation
// or a removal costs the same wherever the name stands and however long the list
// is. A name is kept cut past limits::kMaxKeptName and found by its kept_key, so
// the service's whole name finds the entry it made. At most
// limits::kMaxBannedNames names are recorded.
class BannedNames {
    struct Node {
        BannedName entry;
        std::string key;  // kept_key of the name as it came
    };
    using Nodes = std::list<Node>;

public:
    // Walks the entries in list order.
    class const_iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = BannedName;
        using difference_type = std::ptrdiff_t;
        using pointer = const BannedName*;
        using reference = const BannedName&;

        const_iterator() = default;
        reference operator*() const { return at_->entry; }
        pointer operator->() const { return &at_->entry; }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(at_++); }
        const_iterator& operator--() {
            --at_;
            return *this;
        }
        const_iterator operator--(int) { return const_iterator(at_--); }
        bool operator==(const const_iterator&) const = default;

    private:
        friend class BannedNames;
        explicit const_iterator(Nodes::const_iterator at) : at_(at) {}
        Nodes::const_iterator at_;
    };

    BannedNames() = default;
    BannedNames(std::initializer_list<BannedName> entries) {
        assign(entries.begin(), entries.end());
    }
    BannedNames(const BannedNames& other) { *this = other; }
    BannedNames& operator=(const BannedNames& other);
    BannedNames& operator=(std::initializer_list<BannedName> entries) {
        assign(entries.begin(), entries.end());
        return *this;
    }
    BannedNames& operator=(const std::vector<BannedName>& entries) {
        assign(entries.begin(), entries.end());
        return *this;
    }

    // Records a name (the whole name, as it came) with its tag, at the end, unless
    // a name with its key is listed (whose tag stays) or the list is full.
    // Whether it was added.
    bool add(std::string_view name, BanTag tag);
    void push_back(const BannedName& entry) { add(entry.name, entry.tag); }
    // The entry with the name's key, or end().
    const_iterator find(std::string_view name) const;
    // The first entry, in list order, whose key contains `fragment` (lower case,
    // no spaces); a cut name by what was kept of it.
    const_iterator find_containing(std::string_view fragment) const;
    // Removes the entry; the one after it.
    const_iterator erase(const_iterator at);
    // Removes the entry with the name's key; whether there was one.
    bool remove(std::string_view name);
    void set_tag(const_iterator at, BanTag tag);
    void clear();

    std::size_t size() const { return nodes_.size(); }
    bool empty() const { return nodes_.empty(); }
    const_iterator begin() const { return const_iterator(nodes_.begin()); }
    const_iterator end() const { return const_iterator(nodes_.end()); }
    const BannedName& front() const { return nodes_.front().entry; }
    const BannedName& back() const { return nodes_.back().entry; }
    // The entries in order, as a copy.
    std::vector<BannedName> entries() const { return {begin(), end()}; }

    friend bool operator==(const BannedNames& a, const std::vector<BannedName>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator==(const BannedNames& a, const BannedNames& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    template <class It>
    void assign(It first, It last) {
        clear();
        for (; first != last; ++first) add(first->name, first->tag);
    }

    // Each key with its entry: an open table of the keys' hashes and their nodes,
    // probed in order, so that finding a name reads one slot of it and the node
    // it names (a hash map of linked buckets reads some four places, each as
    // cold as the other in a long list).
    class Index {
    public:
        // The node with the key, or none.
        const Nodes::iterator* find(std::string_view key) const;
        // A key not in the table yet.
        void insert(Nodes::iterator node);
        void erase(std::string_view key);
        void clear();

    private:
        struct Slot {
            std::size_t hash = 0;  // 0: empty
            Nodes::iterator node{};
        };
        static std::size_t hash_of(std::string_view key);
        std::size_t slot_of(std::string_view key, std::size_t hash) const;
        void place(const Slot& slot);

        std::vector<Slot> slots_;  // a power of two of them, at most half used
        std::size_t used_ = 0;
    };

    Nodes nodes_;
    Index by_key_;
};

}  // namespace tovi
