#pragma once

#include <cstddef>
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

// A small value the program keeps between its runs beside the history, found by
// its kind and its name (a running time ban: kind "time ban", the banned name, and
// when it ends).
struct KeptValue {
    std::string kind;
    std::string name;
    std::string value;
    friend bool operator==(const KeptValue&, const KeptValue&) = default;
};

// Where the moderation history is kept beyond the program's life. Every call
// answers at once. A store that fails keeps failing quietly: problem() then says
// why in a few words, and whatever it is asked for comes back empty.
class HistoryStore {
public:
    static constexpr int kDefaultKeepDays = 365;

    virtual ~HistoryStore() = default;
    // One row, written for good before this returns.
    virtual void append(const HistoryRow& row) = 0;
    // The newest `limit` rows, oldest first.
    virtual std::vector<HistoryRow> newest(std::size_t limit) = 0;
    // The newest `limit` rows the search finds, newest first.
    virtual std::vector<HistoryRow> search(const HistorySearch& search, std::size_t limit) = 0;
    virtual std::size_t count() = 0;
    // Deletes every row but the newest `keep_newest`.
    virtual void clear(std::size_t keep_newest = 0) = 0;
    // How many days rows are kept; rows older than that leave as the days pass.
    virtual int keep_days() const = 0;
    virtual void set_keep_days(int days) = 0;
    // Empty while every row is saved.
    virtual std::string problem() const = 0;

    // The kept values: one per kind and name, written as they change (a new value
    // replaces the one of its kind and name), read at the start. Unlike the rows
    // they do not age and Clear leaves them.
    virtual void keep_value(const KeptValue& value) = 0;
    virtual void forget_value(std::string_view kind, std::string_view name) = 0;
    // At most `limit` of them, of one kind, in no set order.
    virtual std::vector<KeptValue> kept_values(std::string_view kind, std::size_t limit) = 0;
};

}  // namespace tovi
