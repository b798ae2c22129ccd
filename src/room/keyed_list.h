#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "room/match_mode.h"

namespace tovi {

// lst_autoban, lst_words and lst_imm: entries as entered, in list order, each with
// its key (spaces removed, ASCII letters lower-cased) made once, as it enters, and
// its match mode (the immune list's are all "anywhere" and mean nothing). Lookups
// by key compare the keys, so no entry is lower-cased again for each lookup: a
// 100 MB word from a settings file costs its key once.
class KeyedList {
public:
    KeyedList() = default;
    KeyedList(std::initializer_list<std::string> entries) {
        assign(entries.begin(), entries.end());
    }
    KeyedList(const std::vector<std::string>& entries) { assign(entries.begin(), entries.end()); }
    KeyedList& operator=(const std::vector<std::string>& entries) {
        assign(entries.begin(), entries.end());
        return *this;
    }
    KeyedList& operator=(std::initializer_list<std::string> entries) {
        assign(entries.begin(), entries.end());
        return *this;
    }

    // The entries in order.
    const std::vector<std::string>& entries() const { return entries_; }
    operator const std::vector<std::string>&() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::string& operator[](std::size_t i) const { return entries_[i]; }
    std::vector<std::string>::const_iterator begin() const { return entries_.begin(); }
    std::vector<std::string>::const_iterator end() const { return entries_.end(); }
    const std::string& front() const { return entries_.front(); }
    const std::string& back() const { return entries_.back(); }
    // Entry i's key.
    std::string_view key(std::size_t i) const { return keys_[i] ? *keys_[i] : entries_[i]; }
    MatchMode mode(std::size_t i) const { return modes_[i]; }
    // The modes in order, one per entry.
    const std::vector<MatchMode>& modes() const { return modes_; }

    void push_back(std::string entry, MatchMode mode = MatchMode::anywhere);
    void emplace_back(std::string_view entry) { push_back(std::string(entry)); }
    void set_mode(std::size_t i, MatchMode mode) {
        if (i < modes_.size()) modes_[i] = mode;
    }
    void erase_at(std::size_t i);
    void clear();

    // The first entry whose key is `key`.
    std::optional<std::size_t> find_key(std::string_view key) const;
    // The first entry whose key contains `fragment` (lower case, no spaces).
    std::optional<std::size_t> find_containing(std::string_view fragment) const;

    friend bool operator==(const KeyedList& a, const KeyedList& b) {
        return a.entries_ == b.entries_ && a.modes_ == b.modes_;
    }
    friend bool operator==(const KeyedList& a, const std::vector<std::string>& b) {
        return a.entries_ == b;
    }

private:
    template <class It>
    void assign(It first, It last) {
        clear();
        for (; first != last; ++first) push_back(*first);
    }

    std::vector<std::string> entries_;
    // An entry's key where it is not the entry itself: most entries are typed in
    // lower case without spaces, and cost no second copy.
    std::vector<std::optional<std::string>> keys_;
    std::vector<MatchMode> modes_;
};

}  // namespace tovi
