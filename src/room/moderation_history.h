#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "policy/limits.h"
#include "ports/clock.h"
#include "ports/history_store.h"

namespace tovi {

// One row that a part of the engine reports.
struct ModerationEvent {
    std::string_view who;
    std::string_view what;
    std::string_view target;
    std::string_view outcome;
};

// What the parts that moderate report, as events only: commands (refused ones
// too), the window's own edits, the auto-ban and word-ban ejects, time bans
// lifted, and the service's answers to ejects.
class ModerationEvents {
public:
    virtual ~ModerationEvents() = default;
    virtual void moderated(const ModerationEvent& event) = 0;

    // A listener that keeps nothing, for parts built without a history.
    static ModerationEvents& none();
};

// The "History" page's rows: the latest events (each also written to the store,
// when there is one, which keeps them beyond the page and the program), the oldest
// leaving first once either bound is reached: the count of rows, or the bytes
// they hold (limits::kMaxHistoryBytes). A name is kept cut past
// limits::kMaxKeptName, every other text past limits::kMaxKeptLine, each with its
// mark. Recording costs the same whether the history is empty or full.
class ModerationHistory : public ModerationEvents {
public:
    static constexpr std::size_t kDefaultLimit = 10000;

    // Each row is stamped with the clock's local time.
    explicit ModerationHistory(Clock& clock, std::size_t limit = kDefaultLimit,
                               std::size_t byte_limit = limits::kMaxHistoryBytes);

    void moderated(const ModerationEvent& event) override;

    // Where every row is also written as it comes; none keeps them in memory only.
    // The newest rows kept there are shown again once the store has read them
    // (the store outlives the program), before those recorded meanwhile.
    void set_store(HistoryStore* store);
    const HistoryStore* store() const { return store_; }
    HistoryStore* store() { return store_; }

    // Oldest first.
    const std::deque<HistoryRow>& rows() const { return rows_; }
    // Rows that left to keep within the bounds, since the last Clear.
    std::size_t dropped() const { return dropped_; }
    std::size_t limit() const { return limit_; }
    std::size_t byte_limit() const { return byte_limit_; }
    // What the rows kept hold, as the byte bound counts it.
    std::size_t bytes() const { return bytes_; }
    // Changes with every row added and every other change, so a view knows when
    // to look again: by one for each row added, by more when anything else changed.
    std::uint64_t revision() const { return revision_; }
    // Rows ever added, Clear or not. Each row has its number among them for good:
    // the rows kept are numbers first_kept() to added() - 1, so a view can hold
    // numbers rather than rows, and take in only what came since it last looked.
    // (The saved rows shown again come before the rows recorded meanwhile, so
    // they number all the rows anew.)
    std::uint64_t added() const { return added_; }
    // Events recorded, Clear or not; the saved rows shown again are not among them.
    std::uint64_t recorded() const { return recorded_; }
    std::uint64_t first_kept() const { return added_ - rows_.size(); }
    // The row of that number, or none once it has left (or before it came).
    const HistoryRow* row_numbered(std::uint64_t number) const;

    // "Clear": no rows, nothing dropped, in the store too; but the newest
    // `keep_newest` stay (those that came after the operator was asked).
    void clear(std::size_t keep_newest = 0);

    // Newest first, those whose who or target contains the filter (compared as
    // names are: spaces and letter case do not matter); an empty filter keeps all.
    std::vector<HistoryRow> shown(std::string_view filter) const;

private:
    void add(std::string_view who, std::string_view what, std::string_view target,
             std::string_view outcome);
    void keep(HistoryRow row);
    void take_saved(std::vector<HistoryRow> saved);

    std::size_t limit_;
    std::size_t byte_limit_;
    Clock& clock_;
    HistoryStore* store_ = nullptr;
    std::deque<HistoryRow> rows_;
    std::size_t bytes_ = 0;
    std::size_t dropped_ = 0;
    std::uint64_t revision_ = 0;
    std::uint64_t added_ = 0;
    std::uint64_t recorded_ = 0;
    std::uint64_t store_generation_ = 0;  // an answer of a store let go of is ignored
};

// The rows whose who or target contains the filter's text, as names compare
// (spaces and letter case do not matter, Latin-1 capitals folded too; a cut name
// by what was kept of it, not by its mark). Made once for a walk of the rows; an empty filter keeps
// all.
class HistoryFilter {
public:
    explicit HistoryFilter(std::string_view text);
    bool keeps_all() const { return key_.empty(); }
    bool keeps(const HistoryRow& row) const { return keeps(row.who, row.target); }
    bool keeps(std::string_view who, std::string_view target) const;

private:
    std::string key_;
};

// Whether a row's time falls within a search's days (HistorySearch::from, to).
bool within_days(std::string_view time, const HistorySearch& search);
// A day as a search takes it: "YYYY-MM-DD", a real date.
bool is_day(std::string_view text);

// The rows as CSV (RFC 4180): a header line, then one record per row, CR LF after
// each; a field holding a comma, a quote, a line break or another control
// character is quoted, its quotes doubled. A field that begins with =, +, -, @, a
// tab or a carriage return is written with a ' before it, so that a spreadsheet
// shows it as text rather than running it as a formula. Names are bytes, one a character as
// the window shows them, so each byte is written as the UTF-8 of that character.
std::string history_csv(const std::vector<HistoryRow>& rows);

// Latin-1 bytes as UTF-8.
std::string utf8_from_latin1(std::string_view bytes);

}  // namespace tovi
