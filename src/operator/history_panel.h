#pragma once

#include <string>
#include <vector>

#include "ports/questions.h"
#include "room/moderation_history.h"

namespace tovi {

// The "History" page: its filter box, "Clear" and "Export...".
class HistoryPanel {
public:
    struct Parts {
        ModerationHistory& history;
        Questions& questions;
        const std::string& folder;  // where the export dialog opens, as the settings dialogs do
    };
    explicit HistoryPanel(Parts parts) : p_(parts) {}

    std::string txt_history_filter;  // narrows the rows to a who or target containing it

    // Newest first, as the page shows them.
    std::vector<HistoryRow> shown() const { return p_.history.shown(txt_history_filter); }
    // "Rows: 12", with the count that left to keep within the bound once there is one.
    std::string lbl_history_count() const;

    void clear_click();  // cmd_history_clear
    // cmd_history_export: the rows shown when the operator has chosen the file, as
    // CSV; a failed write says so in an error box.
    void export_click();

    // The file of the last export, proposed again next time.
    std::string last_export;

private:
    Parts p_;
};

}  // namespace tovi
