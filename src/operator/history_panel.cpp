#include "operator/history_panel.h"

namespace tovi {

namespace {

constexpr const char* kCsvFilter = "CSV file (*.csv)|*.csv|All Files (*.*)|*.*";

bool saving(const ModerationHistory& history) {
    return history.store() && history.store()->problem().empty();
}

}  // namespace

std::vector<HistoryRow> HistoryPanel::shown() const {
    if (found_) return *found_;
    return p_.history.shown(filter_);
}

std::string with_thousands(std::size_t n) {
    std::string digits = std::to_string(n);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
    return digits;
}

std::string HistoryPanel::rows_caption(std::size_t shown) const {
    if (found_) {
        std::string text = found_more_ ? "Found: the newest " : "Found: ";
        text += with_thousands(found_->size()) + " of " + with_thousands(searched_) +
                (searched_ == 1 ? " row" : " rows");
        return text;
    }
    std::string text = "Rows: ";
    if (!HistoryFilter(filter_).keeps_all()) text += std::to_string(shown) + " of ";
    text += std::to_string(p_.history.rows().size());
    if (p_.history.dropped() != 0) {
        text += " (" + std::to_string(p_.history.dropped()) + " older dropped)";
    }
    return text;
}

std::string HistoryPanel::saving_problem() const {
    const HistoryStore* store = p_.history.store();
    if (!store || store->problem().empty()) return {};
    return "The history is not being saved (" + store->problem() +
           "); its rows are kept until the program closes.";
}

void HistoryPanel::search_click() {
    for (const std::string* day : {&from_day_, &to_day_}) {
        if (!day->empty() && !is_day(*day)) {
            p_.questions.tell("\"" + *day + "\" is no date: write a day as YYYY-MM-DD.", "Error",
                              Icon::Error);
            return;
        }
    }
    const HistorySearch search{filter_, from_day_, to_day_};
    if (!search.from.empty() && !search.to.empty() && search.to < search.from) {
        p_.questions.tell("The last day comes before the first.", "Error", Icon::Error);
        return;
    }
    std::vector<HistoryRow> rows;
    if (saving(p_.history)) {
        rows = p_.history.store()->search(search, kFoundLimit + 1);
        searched_ = p_.history.store()->count();
    } else {
        searched_ = p_.history.rows().size();
        const HistoryFilter keep(search.text);
        for (auto it = p_.history.rows().rbegin(); it != p_.history.rows().rend(); ++it) {
            if (keep.keeps(*it) && within_days(it->time, search)) rows.push_back(*it);
            if (rows.size() > kFoundLimit) break;
        }
    }
    found_more_ = rows.size() > kFoundLimit;
    if (found_more_) rows.resize(kFoundLimit);
    found_ = std::move(rows);
    ++found_revision_;
}

void HistoryPanel::latest_click() {
    if (!found_) return;
    found_.reset();
    found_more_ = false;
    searched_ = 0;
    ++found_revision_;
}

std::optional<int> HistoryPanel::keep_days() const {
    if (!p_.history.store()) return std::nullopt;
    return p_.history.store()->keep_days();
}

void HistoryPanel::set_keep_days(int days) {
    if (HistoryStore* store = p_.history.store(); store && days > 0) store->set_keep_days(days);
}

void HistoryPanel::clear_click() {
    const std::size_t rows =
        saving(p_.history) ? p_.history.store()->count() : p_.history.rows().size();
    if (rows == 0 && p_.history.rows().empty()) return;
    const std::uint64_t asked_at = p_.history.added();
    p_.questions.ask_yes_no(
        life_.scope(), "Delete all " + std::to_string(rows) + " rows of the moderation history?",
        "Clear history", Icon::Question, [this, asked_at](bool yes) {
            if (!yes) return;
            // Rows that came while the box was open were not among those counted.
            p_.history.clear(static_cast<std::size_t>(p_.history.added() - asked_at));
            latest_click();
        });
}

void HistoryPanel::export_click() {
    const std::string proposed = last_export_.empty() ? "tovi-history.csv" : last_export_;
    p_.questions.ask_save_file(life_.scope(), {folder_, kCsvFilter, proposed, "csv"},
                               [this](const std::optional<std::string>& chosen) {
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
