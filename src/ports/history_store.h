#pragma once

#include <cstddef>
#include <string>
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
};

}  // namespace tovi
