#include "operator/history_panel.h"

#include <exception>

#include "operator/utf8_path.h"
#include "ports/file_save.h"

namespace tovi {

namespace {

constexpr const char* kCsvFilter = "CSV file (*.csv)|*.csv|All Files (*.*)|*.*";

// Creates or replaces the file as a settings file is saved (ports/file_save.h);
// whether every byte reached it.
bool write_file(const std::string& utf8_name, std::string_view bytes) {
    try {
        return save_whole_file(path_from_utf8(utf8_name), bytes);
    } catch (const std::exception&) {
        return false;  // a name that is no UTF-8 cannot be created
    }
}

}  // namespace

std::string HistoryPanel::lbl_history_count() const {
    std::string text = "Rows: " + std::to_string(p_.history.rows().size());
    if (p_.history.dropped() != 0) {
        text += " (" + std::to_string(p_.history.dropped()) + " older dropped)";
    }
    return text;
}

void HistoryPanel::clear_click() { p_.history.clear(); }

void HistoryPanel::export_click() {
    const std::string proposed = last_export.empty() ? "tovi-history.csv" : last_export;
    p_.questions.ask_save_file(
        {p_.folder, kCsvFilter, proposed, "csv"}, [this](const std::optional<std::string>& chosen) {
            if (!chosen || chosen->empty()) return;
            last_export = *chosen;
            // The rows as they are now: those that came while the dialog was open too.
            if (!write_file(*chosen, history_csv(shown()))) {
                p_.questions.tell("Could not write the history to " + *chosen, "Error",
                                  Icon::Error);
            }
        });
}

}  // namespace tovi
