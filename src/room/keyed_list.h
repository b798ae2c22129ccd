#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovi {

// lst_autoban, lst_words and lst_imm: entries as entered, in list order, each with
// its key (spaces removed, ASCII letters lower-cased) made once, as it enters. A
// chat line or a join is matched against the keys, so no entry is lower-cased
// again for each line: a 100 MB word from a settings file costs its key once.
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

    void push_back(std::string entry);
    void emplace_back(std::string_view entry) { push_back(std::string(entry)); }
    void erase_at(std::size_t i);
    void clear();

    // The first entry whose key is `key`.
    std::optional<std::size_t> find_key(std::string_view key) const;
    // The first entry whose key contains `fragment` (lower case, no spaces).
    std::optional<std::size_t> find_containing(std::string_view fragment) const;

    friend bool operator==(const KeyedList& a, const KeyedList& b) {
        return a.entries_ == b.entries_;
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
};

}  // namespace tovi
