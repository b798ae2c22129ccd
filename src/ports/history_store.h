#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tovi {

// One moderation event as the history keeps it. Never the text of a chat line:
// a word ban keeps the word, not the line it was said in.
struct HistoryRow {
    std::string time;  // local, to the second: "2026-12-30 11:20:05"
    std::string who;   // the op, or "auto-ban", "word ban", "time-ban expiry", "operator"
    std::string what;
    std::string target;
    std::string outcome;
    friend bool operator==(const HistoryRow&, const HistoryRow&) = default;
};

// A search of the saved history: rows whose who or target holds `text` (as names
// compare), from the first day to the last, both included ("YYYY-MM-DD"; empty:
// no bound on that side).
struct HistorySearch {
    std::string text;
    std::string from;
    std::string to;
};

// How much the saved history keeps: rows of the last `keep_days` days, in a file
// of at most `limit_mb` megabytes (2^20 bytes); past either the oldest rows go.
struct HistoryBounds {
    static constexpr int kDefaultKeepDays = 365;
    static constexpr int kMinKeepDays = 1;
    static constexpr int kMaxKeepDays = 36'500;
    static constexpr int kDefaultLimitMb = 64;
    static constexpr int kMinLimitMb = 1;
    static constexpr int kMaxLimitMb = 1'000'000;

    int keep_days = kDefaultKeepDays;
    int limit_mb = kDefaultLimitMb;

    friend bool operator==(const HistoryBounds&, const HistoryBounds&) = default;
};

inline bool valid_keep_days(long long days) {
    return days >= HistoryBounds::kMinKeepDays && days <= HistoryBounds::kMaxKeepDays;
}
inline bool valid_limit_mb(long long mb) {
    return mb >= HistoryBounds::kMinLimitMb && mb <= HistoryBounds::kMaxLimitMb;
}

// What new bounds would delete: so many of the oldest rows, the newest of them
// `days` days old (for a number of days: those older than it).
struct HistoryCut {
    std::size_t rows = 0;
    int days = 0;
};

// What the store last said of itself. It changes only between the core's events.
struct HistoryStoreState {
    // The file has been opened and its rows counted; before that the bounds are
    // the defaults, not the file's.
    bool ready = false;
    HistoryBounds bounds;
    std::size_t rows = 0;      // in the file, those handed over and not yet written too
    std::uint64_t bytes = 0;   // what the file holds, as its size bound counts it
    std::size_t dropped = 0;   // oldest rows that left to stay under the size bound
    std::size_t deleting = 0;  // rows still to go of a deletion the operator asked for
    std::size_t unsaved = 0;   // rows kept in memory only: the file could not keep up
    bool searching = false;
    // Empty while every row is saved; else why not, in a few words.
    std::string problem;
};

// A small value the program keeps between its runs beside the history, found by
// its kind and its name (a running time ban: kind "time ban", the banned name, and
// when it ends).
struct KeptValue {
    std::string kind;
    std::string name;
    std::string value;
    friend bool operator==(const KeptValue&, const KeptValue&) = default;
};

// Where the moderation history is kept beyond the program's life, and the values
// the program keeps between its runs.
//
// Every call returns at once: the work is done elsewhere, in the order it was
// asked. What a call asks for comes back later through its `then`, on the core's
// thread and as an event of its own, never from inside the call; answers come in
// the order they were asked. A store that fails keeps failing quietly: state()
// then says why, and whatever it is asked for comes back empty. A search asked
// while another is still under way replaces it: the older one's `then` may never
// run.
class HistoryStore {
public:
    template <class T>
    using Then = std::function<void(T)>;

    virtual ~HistoryStore() = default;
    // One row, written soon after (a program killed meanwhile loses only the rows
    // of its last moments).
    virtual void append(const HistoryRow& row) = 0;
    // The newest `limit` rows, oldest first.
    virtual void newest(std::size_t limit, Then<std::vector<HistoryRow>> then) = 0;
    // The newest `limit` rows the search finds, newest first.
    virtual void search(const HistorySearch& search, std::size_t limit,
                        Then<std::vector<HistoryRow>> then) = 0;
    // The rows in the file, those appended before this call included.
    virtual void count(Then<std::size_t> then) = 0;
    // Deletes every row but the newest `keep_newest`, of those appended before.
    virtual void clear(std::size_t keep_newest) = 0;
    // What set_bounds(bounds) would delete if it were called now.
    virtual void cut(const HistoryBounds& bounds, Then<HistoryCut> then) = 0;
    // Kept in the file; rows beyond them go at once, and later as the days pass
    // and the file fills.
    virtual void set_bounds(const HistoryBounds& bounds) = 0;
    virtual const HistoryStoreState& state() const = 0;

    // The kept values: one per kind and name, written as they change (a new value
    // replaces the one of its kind and name), in order with the rows, and read at
    // the start. Unlike the rows they do not age, Clear leaves them, and the size
    // bound does not count them out.
    virtual void keep_value(const KeptValue& value) = 0;
    virtual void forget_value(std::string_view kind, std::string_view name) = 0;
    // At most `limit` of them, of one kind, in no set order: those kept before
    // this call, none of those after.
    virtual void kept_values(std::string_view kind, std::size_t limit,
                             Then<std::vector<KeptValue>> then) = 0;
};

}  // namespace tovi
