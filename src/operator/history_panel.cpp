/*
 * Shows, searches, clears and exports the moderation history, and changes how much of it is kept
 * on disk. Searches and counts go to the history's store while it is saving, and otherwise to the
 * rows in memory. The store answers through callbacks, so each kind of request takes a ticket, and
 * an answer whose ticket is no longer the newest is dropped. A search's result stays in found_ and
 * replaces the filtered latest rows, for the page and for exports, until latest_click() drops it.
 */
#include "operator/history_panel.h"

namespace tovi {

namespace {

constexpr const char* kCsvFilter = "CSV file (*.csv)|*.csv|All Files (*.*)|*.*";

// Decides whether a search or a clear asks the store or works on the rows in memory: a store with
// a problem counts as no store.
bool saving(const ModerationHistory& history) {
    return history.store() && history.store()->state().problem.empty();
}

}  // namespace

std::vector<HistoryRow> HistoryPanel::shown() const {
    // A result is shown as it was found: typing in the filter box afterwards does not narrow it
    // until the next search.
    if (found_) return *found_;
    return p_.history.shown(filter_);
}

std::string with_thousands(std::size_t n) {
    std::string digits = std::to_string(n);
    // Works from the right, so a comma put in never shifts the places still to come: "1234567"
    // becomes "1234,567", then "1,234,567". Three digits or fewer get none.
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
    return digits;
}

std::string HistoryPanel::rows_caption(std::size_t shown) const {
    if (searching_) return "Searching the saved history...";
    if (found_) {
        std::string text = found_more_ ? "Found: the newest " : "Found: ";
        text += with_thousands(found_->size()) + " of " + with_thousands(searched_) +
                (searched_ == 1 ? " row" : " rows");
        return text;
    }
    std::string text = "Rows: ";
    // The "of" form appears only when the filter can leave rows out; the count shown comes from
    // the caller, which has the rows already.
    if (!HistoryFilter(filter_).keeps_all()) text += std::to_string(shown) + " of ";
    text += std::to_string(p_.history.rows().size());
    if (p_.history.dropped() != 0) {
        text += " (" + std::to_string(p_.history.dropped()) + " older dropped)";
    }
    return text;
}

bool HistoryPanel::saving_failed() const {
    const HistoryStore* store = p_.history.store();
    return store && !store->state().problem.empty();
}

std::string HistoryPanel::saving_status() const {
    const HistoryStore* store = p_.history.store();
    if (!store) return {};
    const HistoryStoreState& state = store->state();
    // A problem is told alone: the notes below are left out while it lasts.
    if (!state.problem.empty()) {
        return "The history is not being saved (" + state.problem +
               "); its rows are kept until the program closes.";
    }
    std::string text;
    const auto add = [&text](const std::string& note) {
        if (!text.empty()) text += "; ";
        text += note;
    };
    if (state.deleting != 0) add("Deleting " + with_thousands(state.deleting) + " saved rows...");
    if (state.dropped != 0) {
        add(with_thousands(state.dropped) + " older rows dropped to stay under " +
            with_thousands(static_cast<std::size_t>(state.bounds.limit_mb)) + " MB");
    }
    if (state.unsaved != 0) {
        add(with_thousands(state.unsaved) + " rows kept in memory only: the disk did not keep up");
    }
    return text;
}

void HistoryPanel::search_click() {
    // An empty day is allowed and leaves that end of the search open; the first bad day is told
    // and ends the click.
    for (const std::string* day : {&from_day_, &to_day_}) {
        if (!day->empty() && !is_day(*day)) {
            p_.questions.tell("\"" + *day + "\" is no date: write a day as YYYY-MM-DD.", "Error",
                              Icon::Error);
            return;
        }
    }
    const HistorySearch search{filter_, from_day_, to_day_};
    // Days written YYYY-MM-DD sort as text in date order, so a plain string comparison will do.
    // The same day at both ends passes.
    if (!search.from.empty() && !search.to.empty() && search.to < search.from) {
        p_.questions.tell("The last day comes before the first.", "Error", Icon::Error);
        return;
    }
    // Taken only after the days have passed, so a refused click leaves an earlier search running.
    // The search in memory takes one too, which shuts out a late answer from the store.
    const std::uint64_t ticket = ++search_ticket_;
    if (saving(p_.history)) {
        searching_ = true;
        // Asks for one row more than is shown; that extra row is how show_found() learns that
        // there were more.
        p_.history.store()->search(search, kFoundLimit + 1,
                                   [this, ticket](std::vector<HistoryRow> rows) {
                                       if (ticket != search_ticket_) return;
                                       searching_ = false;
                                       // The store is fetched again when the answer comes, not
                                       // kept from the click, and its row count is read then too.
                                       const HistoryStore* store = p_.history.store();
                                       searched_ = store ? store->state().rows : 0;
                                       show_found(std::move(rows));
                                   });
        return;
    }
    searching_ = false;
    searched_ = p_.history.rows().size();
    std::vector<HistoryRow> rows;
    const HistoryFilter keep(search.text);
    // Walked from the back to give the newest first, and stopped once the one extra row is there.
    for (auto it = p_.history.rows().rbegin(); it != p_.history.rows().rend(); ++it) {
        if (keep.keeps(*it) && within_days(it->time, search)) rows.push_back(*it);
        if (rows.size() > kFoundLimit) break;
    }
    show_found(std::move(rows));
}

void HistoryPanel::show_found(std::vector<HistoryRow> rows) {
    // With kFoundLimit + 1 rows the last, the oldest, is cut off and the caption says "the
    // newest"; exactly kFoundLimit rows count as a complete result.
    found_more_ = rows.size() > kFoundLimit;
    if (found_more_) rows.resize(kFoundLimit);
    found_ = std::move(rows);
    ++found_revision_;
}

void HistoryPanel::latest_click() {
    // The ticket moves on even when no result is shown: a search still under way would otherwise
    // bring its rows up after the operator had left it.
    ++search_ticket_;
    searching_ = false;
    if (!found_) return;
    found_.reset();
    found_more_ = false;
    searched_ = 0;
    ++found_revision_;
}

std::optional<int> HistoryPanel::keep_days() const {
    const HistoryStore* store = p_.history.store();
    if (!store || !store->state().ready) return std::nullopt;
    // While a lower bound is being counted or asked about, the field shows the proposed value, not
    // the one in force.
    return (proposed_ ? *proposed_ : store->state().bounds).keep_days;
}

std::optional<int> HistoryPanel::limit_mb() const {
    const HistoryStore* store = p_.history.store();
    if (!store || !store->state().ready) return std::nullopt;
    return (proposed_ ? *proposed_ : store->state().bounds).limit_mb;
}

void HistoryPanel::set_keep_days(int days) {
    if (valid_keep_days(days)) change_bound(&HistoryBounds::keep_days, days);
}

void HistoryPanel::set_limit_mb(int mb) {
    if (valid_limit_mb(mb)) change_bound(&HistoryBounds::limit_mb, mb);
}

void HistoryPanel::change_bound(int HistoryBounds::*bound, int value) {
    HistoryStore* store = p_.history.store();
    if (!store || !store->state().ready) return;
    // The new value is laid over the bounds in force, not over an unanswered proposal, which is
    // dropped just below.
    HistoryBounds bounds = store->state().bounds;
    bounds.*bound = value;
    const std::uint64_t ticket = ++bounds_ticket_;
    proposed_.reset();
    const HistoryBounds now = store->state().bounds;
    // Going back to the value in force ends here, after the new ticket has already cancelled any
    // count or question still open.
    if (bounds == now) return;
    // Days raised from 30 to 60 are set at once; lowered from 60 to 30 they go on to the count.
    if (bounds.keep_days >= now.keep_days && bounds.limit_mb >= now.limit_mb) {
        store->set_bounds(bounds);
        return;
    }
    // Nothing saved is deleted unasked: what the lower bound would take is
    // counted first, beside the relay, and asked about if it is anything.
    proposed_ = bounds;
    store->cut(bounds, [this, ticket, bounds](HistoryCut cut) {
        if (ticket != bounds_ticket_) return;
        HistoryStore* now_store = p_.history.store();
        if (!now_store) {
            proposed_.reset();
            return;
        }
        // The lower bound would delete nothing, so it is set without a question.
        if (cut.rows == 0) {
            now_store->set_bounds(bounds);
            proposed_.reset();
            return;
        }
        p_.questions.ask_yes_no(life_.scope(),
                                "Delete the " + with_thousands(cut.rows) + " rows older than " +
                                    std::to_string(cut.days) + " days?",
                                "Keep history", Icon::Question, [this, ticket, bounds](bool yes) {
                                    // Checked a second time, as the bounds may have been changed
                                    // again while the question was open. On No the proposal goes
                                    // and the fields show the bounds in force again.
                                    if (ticket != bounds_ticket_) return;
                                    proposed_.reset();
                                    HistoryStore* asked = p_.history.store();
                                    if (yes && asked) asked->set_bounds(bounds);
                                });
    });
}

void HistoryPanel::clear_click() {
    // Read before the count is asked for, so that rows recorded during the count or the question
    // can be told from those the operator was asked about.
    const std::uint64_t asked_at = p_.history.recorded();
    const std::uint64_t ticket = ++clear_ticket_;
    if (saving(p_.history)) {
        // Counted where the rows are, with those handed over before the click.
        p_.history.store()->count([this, asked_at, ticket](std::size_t rows) {
            if (ticket != clear_ticket_) return;
            // Both must be empty to skip the question: rows may be in memory with none counted in
            // the store.
            if (rows == 0 && p_.history.rows().empty()) return;
            ask_clear(rows, asked_at);
        });
        return;
    }
    if (p_.history.rows().empty()) return;
    ask_clear(p_.history.rows().size(), asked_at);
}

// The number handed to clear() is how many rows came since the click: asked at 100 and answered at
// 103, it is 3.
void HistoryPanel::ask_clear(std::size_t rows, std::uint64_t asked_at) {
    p_.questions.ask_yes_no(
        life_.scope(), "Delete all " + std::to_string(rows) + " rows of the moderation history?",
        "Clear history", Icon::Question, [this, asked_at](bool yes) {
            if (!yes) return;
            // Rows that came since the click were not among those counted.
            p_.history.clear(static_cast<std::size_t>(p_.history.recorded() - asked_at));
            // A result still on the page would go on showing rows that have just been deleted.
            latest_click();
        });
}

void HistoryPanel::export_click() {
    const std::string proposed = last_export_.empty() ? "tovi-history.csv" : last_export_;
    p_.questions.ask_save_file(life_.scope(), {folder_, kCsvFilter, proposed, "csv"},
                               [this](const std::optional<std::string>& chosen) {
                                   // No choice or an empty name ends the export and keeps the last
                                   // file's name for the next proposal.
                                   if (!chosen || chosen->empty()) return;
                                   last_export_ = *chosen;
                                   // The rows as they are now: those that came while the dialog was
                                   // open too.
                                   if (!p_.files.save(*chosen, history_csv(shown()))) {
                                       p_.questions.tell(
                                           "Could not write the history to " + *chosen, "Error",
                                           Icon::Error);
                                   }
                               });
}

}  // namespace tovi
