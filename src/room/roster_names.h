#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tovi {

// lst_users: the room's roster, ascending without regard to letter case (a later
// name after its equals), at most one entry per key. The service adds and takes
// names one by one, so a join or a leave finds its place in a tree and its key in
// a hash: its cost does not grow with the room. Read as a list (the window, the
// commands), it is laid out in order once after each change. A name is kept cut
// past limits::kMaxKeptName and found by its kept_key, so that the service's
// whole name finds the entry it made.
class RosterNames {
public:
    RosterNames() = default;
    RosterNames(const RosterNames& other) { *this = other; }
    RosterNames& operator=(const RosterNames& other);

    // Inserts in its sorted place unless an entry has the same key; whether it was added.
    bool add(std::string name);
    // Removes the first entry with the name's key; whether there was one.
    bool remove(std::string_view name);
    void clear();
    // Whether an entry has the name's key.
    bool contains(std::string_view name) const;
    // The first entry, in list order, whose key contains `fragment` (lower case,
    // no spaces); a cut name by what was kept of it.
    std::optional<std::size_t> find_containing(std::string_view fragment) const;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // The names in order.
    const std::vector<std::string>& names() const;
    operator const std::vector<std::string>&() const { return names(); }
    const std::string& operator[](std::size_t i) const { return names()[i]; }
    std::vector<std::string>::const_iterator begin() const { return names().begin(); }
    std::vector<std::string>::const_iterator end() const { return names().end(); }

    friend bool operator==(const RosterNames& a, const RosterNames& b) {
        return a.names() == b.names();
    }
    friend bool operator==(const RosterNames& a, const std::vector<std::string>& b) {
        return a.names() == b;
    }

private:
    struct Entry {
        std::string lowered;  // the sort key: the name lower-cased, spaces kept
        std::size_t arrival;  // equals stay in the order they came
        std::string name;
        std::string key;  // kept_key of the name as it came
        friend bool operator<(const Entry& a, const Entry& b) {
            return a.lowered != b.lowered ? a.lowered < b.lowered : a.arrival < b.arrival;
        }
    };
    using Entries = std::multiset<Entry>;

    Entries entries_;
    // Each key with its entry.
    std::unordered_map<std::string, Entries::const_iterator> by_key_;
    std::size_t arrivals_ = 0;
    mutable std::vector<std::string> view_;
    mutable bool view_current_ = true;
};

}  // namespace tovi
