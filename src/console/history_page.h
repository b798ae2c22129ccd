#pragma once

#include <QAbstractTableModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "room/moderation_history.h"

namespace tovi {

class HistoryPanel;

// A name as a table cell shows it: the bytes as Latin-1, a control byte as its
// visible picture, so a line break or an escape in a name cannot reshape the row.
QString plain_cell(std::string_view bytes);

// The history page's table: a view over the core's rows, newest first, that keeps
// no row of its own, only the numbers of the rows it shows (ModerationHistory
// numbers each row for good). Brought up to date with what came and went since it
// last looked, so that a full history costs the page what an empty one does for
// each new event; a new filter or a Clear takes all afresh.
class HistoryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void show(const ModerationHistory& history, const std::string& filter);
    // A search's result instead, until show() is called again; `revision` tells
    // one result from the next.
    void show_found(const std::vector<HistoryRow>& rows, std::uint64_t revision);

    // The core's row that a table row shows; none past the end, or for a row that
    // left the history since the table was last brought up to date.
    const HistoryRow* row_at(int row) const;
    // The filter the rows were chosen by.
    const std::string& filter() const { return filter_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void show_all(const ModerationHistory& history, const std::string& filter);

    const ModerationHistory* history_ = nullptr;
    // A copy: the table may be asked for its rows while the window closes, after
    // the core that found them is gone.
    std::optional<std::vector<HistoryRow>> found_;
    std::uint64_t found_revision_ = 0;
    std::deque<std::uint64_t> numbers_;  // of the rows shown, newest first
    std::uint64_t revision_ = ~std::uint64_t{0};
    std::uint64_t added_ = 0;
    std::string filter_;
};

// A row whole, each field after its heading, as the page shows the selected one.
QString row_text(const HistoryRow& row);

// "History": one row per moderation event, the filter box, the search of the
// saved history, the selected row whole, "Clear" and "Export…". On its page, or
// in its own window (ViewPlace::window), where it is searched and filtered on
// its own and its columns are the operator's to widen.
class HistoryPage : public Page {
    Q_OBJECT
public:
    explicit HistoryPage(Console& console, QWidget* parent = nullptr,
                         ViewPlace place = ViewPlace::page);
    void refresh() override;

    // The widths of the columns the operator may widen (in a window), left to right.
    QList<int> column_widths() const;
    void set_column_widths(const QList<int>& widths);

signals:
    // The operator widened or narrowed a column.
    void columns_resized();

private:
    void wire();
    const HistoryPanel& panel() const;
    // The page is painted at most once a tenth of a second while rows pour in:
    // its rows and count are brought up to date at once, but painting them for
    // every read of a flood would cost the program many times the flood itself.
    void paint_later();
    void paint_pending();
    void show_selected_row();

    QLineEdit* txt_history_filter_;
    QLineEdit* txt_history_from_;
    QLineEdit* txt_history_to_;
    QPushButton* cmd_history_search_;
    QPushButton* cmd_history_latest_;
    QPlainTextEdit* txt_history_row_;
    QLabel* lbl_history_saving_;
    QLabel* keep_label_;
    QSpinBox* txt_history_keep_days_;
    QSpinBox* txt_history_limit_;
    QLabel* lbl_history_count_;
    QTableView* lst_history_;
    HistoryTableModel* rows_;
    ViewPlace place_;
    QTimer* paint_pause_;
    bool paint_waiting_ = false;
    std::uint64_t painted_revision_ = 0;
    QPushButton* cmd_history_clear_;
    QPushButton* cmd_history_export_;
};

}  // namespace tovi
