#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "policy/questions.h"
#include "ports/files.h"
#include "room/moderation_history.h"

namespace tovi {

// The "History" page: its filter box, the search of the saved history, "Clear"
// and "Export...".
class HistoryPanel {
public:
    struct Parts {
        ModerationHistory& history;
        Questions& questions;
        Files& files;  // where an export is written
    };
    explicit HistoryPanel(Parts parts) : p_(parts) {}

    // Narrows the rows to a who or target containing it.
    const std::string& filter() const { return filter_; }
    void set_filter(std::string text) { filter_ = std::move(text); }
    // The search's first and last day, "YYYY-MM-DD" or empty.
    const std::string& from_day() const { return from_day_; }
    void set_from_day(std::string day) { from_day_ = std::move(day); }
    const std::string& to_day() const { return to_day_; }
    void set_to_day(std::string day) { to_day_ = std::move(day); }

    // Newest first, as the page shows them: what the last search found, while its
    // result is shown, else the latest rows the filter keeps.
    std::vector<HistoryRow> shown() const;
    // lbl_history_count: "Rows: 12", "Rows: 2 of 48" while the filter narrows them
    // (shown: how many it keeps), with the count that left to keep within the
    // bound once there is one; or what the search found among how many: "Found: 2
    // of 48,113 rows", "Found: the newest 10,000 of 48,113 rows" when it stopped at
    // its bound; or that the saved rows are still being searched.
    std::string rows_caption(std::size_t shown) const;
    // lbl_history_saving: one line about the file: why the rows are not being
    // saved (a fault, said in red: saving_failed()); else what is being deleted,
    // how many rows the size bound made go, and how many the disk did not keep up
    // with. Empty when all is well.
    std::string saving_status() const;
    bool saving_failed() const;

    // cmd_history_search: the filter's text and the days, over all the saved rows
    // (the rows in memory when nothing is saved). Days that are no dates say so.
    // The saved rows are searched beside the relay: what was found comes later.
    void search_click();
    // cmd_history_latest: back to the latest rows, and a search under way is given up.
    void latest_click();
    bool searching() const { return searching_; }
    // The search's result while it is shown, newest first; its number changes
    // with every search and its end.
    const std::optional<std::vector<HistoryRow>>& found() const { return found_; }
    std::uint64_t found_revision() const { return found_revision_; }

    // The days rows are kept on disk (txt_history_keep_days) and the size the file
    // may reach in MB (txt_history_limit): none while nothing is saved or the file
    // is still being opened. A value being asked about is shown until the answer.
    std::optional<int> keep_days() const;
    std::optional<int> limit_mb() const;
    // A bound raised is set at once; one lowered below what the file holds asks
    // "Delete the N rows older than D days?" first, and is set only on Yes.
    void set_keep_days(int days);
    void set_limit_mb(int mb);

    // cmd_history_clear: asks "Delete all N rows of the moderation history?" and
    // on Yes deletes them, on disk too.
    void clear_click();
    // cmd_history_export: the rows shown when the operator has chosen the file, as
    // CSV; a failed write says so in an error box.
    void export_click();

    // Where the export dialog opens, as the settings dialogs do.
    void set_folder(std::string folder) { folder_ = std::move(folder); }
    // The file of the last export, proposed again next time.
    const std::string& last_export() const { return last_export_; }

    static constexpr std::size_t kFoundLimit = ModerationHistory::kDefaultLimit;

private:
    void show_found(std::vector<HistoryRow> rows);
    void change_bound(int HistoryBounds::*bound, int value);
    void ask_clear(std::size_t rows, std::uint64_t asked_at);

    Parts p_;
    std::string folder_ = ".";
    std::string last_export_;
    std::string filter_;    // txt_history_filter
    std::string from_day_;  // txt_history_from
    std::string to_day_;    // txt_history_to
    std::optional<std::vector<HistoryRow>> found_;
    std::uint64_t found_revision_ = 0;
    bool found_more_ = false;
    std::size_t searched_ = 0;  // rows the search looked through
    bool searching_ = false;
    // An answer that comes after a newer ask of its kind is ignored.
    std::uint64_t search_ticket_ = 0;
    std::uint64_t clear_ticket_ = 0;
    std::uint64_t bounds_ticket_ = 0;
    std::optional<HistoryBounds> proposed_;  // lower bounds, while asked about
    Lifetime life_;  // its questions' scope: their answers go nowhere once it is gone
};

// A count as the window shows a large one: "48,113".
std::string with_thousands(std::size_t n);

}  // namespace tovi
