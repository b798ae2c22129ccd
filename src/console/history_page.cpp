#include "console/history_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "console/text.h"
#include "console/widgets.h"
#include "console/wiring.h"
#include "engine/engine.h"

namespace tovi {

namespace {

constexpr const char* kColumns[] = {"Time", "Who", "What", "Target", "Outcome"};

const std::string& field(const HistoryRow& r, int column) {
    switch (column) {
        case 0:
            return r.time;
        case 1:
            return r.who;
        case 2:
            return r.what;
        case 3:
            return r.target;
        default:
            return r.outcome;
    }
}

}  // namespace

QString plain_cell(std::string_view bytes) {
    QString text = qs(bytes);
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20) c = QChar(char16_t(0x2400 + u));  // the Control Pictures block
        if (u == 0x7F) c = QChar(char16_t(0x2421));
    }
    return text;
}

void HistoryTableModel::show(const ModerationHistory& history, const std::string& filter) {
    if (&history == history_ && history.revision() == revision_ && filter == filter_) return;
    const std::uint64_t fresh = history.added() - added_;
    // Every change since was a row added (a Clear changes the revision alone).
    const bool only_added = &history == history_ && history.revision() - revision_ == fresh;
    if (filter != filter_ || !only_added || fresh > history.rows().size()) {
        show_all(history, filter);
        return;
    }
    const HistoryFilter keep(filter);
    std::vector<std::uint64_t> arrived;  // newest first
    for (std::uint64_t n = history.added(); n-- > added_;) {
        if (keep.keeps(*history.row_numbered(n))) arrived.push_back(n);
    }
    if (!arrived.empty()) {
        beginInsertRows({}, 0, static_cast<int>(arrived.size()) - 1);
        numbers_.insert(numbers_.begin(), arrived.begin(), arrived.end());
        endInsertRows();
    }
    // The oldest, at the bottom, left the history to keep it within its bounds.
    std::size_t gone = 0;
    const std::uint64_t first_kept = history.first_kept();
    while (gone < numbers_.size() && numbers_[numbers_.size() - 1 - gone] < first_kept) ++gone;
    if (gone != 0) {
        const int last = static_cast<int>(numbers_.size()) - 1;
        beginRemoveRows({}, last - static_cast<int>(gone) + 1, last);
        numbers_.erase(numbers_.end() - static_cast<std::ptrdiff_t>(gone), numbers_.end());
        endRemoveRows();
    }
    revision_ = history.revision();
    added_ = history.added();
}

void HistoryTableModel::show_all(const ModerationHistory& history, const std::string& filter) {
    beginResetModel();
    history_ = &history;
    numbers_.clear();
    const HistoryFilter keep(filter);
    for (std::uint64_t n = history.added(); n-- > history.first_kept();) {
        if (keep.keeps(*history.row_numbered(n))) numbers_.push_back(n);
    }
    revision_ = history.revision();
    added_ = history.added();
    filter_ = filter;
    endResetModel();
}

const HistoryRow* HistoryTableModel::row_at(int row) const {
    if (!history_ || row < 0 || static_cast<std::size_t>(row) >= numbers_.size()) return nullptr;
    return history_->row_numbered(numbers_[static_cast<std::size_t>(row)]);
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(numbers_.size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 5;
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole) {
        return {};
    }
    const HistoryRow* row = index.isValid() ? row_at(index.row()) : nullptr;
    if (!row) return {};
    return plain_cell(field(*row, index.column()));
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= 5) {
        return {};
    }
    return QString(kColumns[section]);
}

HistoryPage::HistoryPage(Console& console, QWidget* parent) : Page(console, "frm_history", parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(4);

    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    auto* filter_label = new QLabel("Filter:", this);
    txt_history_filter_ = named(new QLineEdit(this), "txt_history_filter", "Filter");
    txt_history_filter_->setPlaceholderText("who or target");
    filter_label->setBuddy(txt_history_filter_);
    lbl_history_count_ = label("Rows: 0", "lbl_history_count", this);
    // Of a fixed size, room enough for its longest text: a count that changes with
    // every row of a flood then lays the page out again never.
    lbl_history_count_->setFixedSize(
        lbl_history_count_->fontMetrics().size(0, "Rows: 10000 (4294967295 older dropped)") +
        QSize(4, 2));
    top->addWidget(filter_label);
    top->addWidget(txt_history_filter_, 1);
    top->addWidget(lbl_history_count_);
    column->addLayout(top);

    rows_ = new HistoryTableModel(this);
    lst_history_ = named(new QTableView(this), "lst_history", "History");
    lst_history_->setModel(rows_);
    lst_history_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lst_history_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lst_history_->setSelectionMode(QAbstractItemView::SingleSelection);
    lst_history_->setTabKeyNavigation(false);  // Tab leaves the table for the buttons
    lst_history_->setWordWrap(false);
    lst_history_->setCornerButtonEnabled(false);  // rows are not selected all at once
    lst_history_->verticalHeader()->hide();
    lst_history_->verticalHeader()->setDefaultSectionSize(lst_history_->fontMetrics().height() + 4);
    lst_history_->horizontalHeader()->setStretchLastSection(true);
    // The time whole; the rest as far as the page allows, whole in each cell's tooltip.
    const QFontMetrics metrics = lst_history_->fontMetrics();
    lst_history_->setColumnWidth(0, metrics.horizontalAdvance("0000-00-00 00:00:00") + 10);
    lst_history_->setColumnWidth(1, 62);
    lst_history_->setColumnWidth(2, 80);
    lst_history_->setColumnWidth(3, 62);
    column->addWidget(lst_history_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    cmd_history_clear_ = button("Clear", "cmd_history_clear", this);
    cmd_history_export_ = button("Export…", "cmd_history_export", this);
    buttons->addStretch(1);
    buttons->addWidget(cmd_history_clear_);
    buttons->addWidget(cmd_history_export_);
    column->addLayout(buttons);

    paint_pause_ = new QTimer(this);
    paint_pause_->setObjectName("history_paint_pause");
    paint_pause_->setSingleShot(true);
    paint_pause_->setInterval(100);
    connect(paint_pause_, &QTimer::timeout, this, &HistoryPage::paint_pending);

    wire();
}

void HistoryPage::paint_later() {
    // The first change after a quiet spell is painted as usual; the next ones
    // within the pause wait for its end.
    if (!paint_pause_->isActive()) {
        paint_pause_->start();
        return;
    }
    if (!paint_waiting_) {
        paint_waiting_ = true;
        setUpdatesEnabled(false);
    }
}

void HistoryPage::paint_pending() {
    if (!paint_waiting_) return;
    paint_waiting_ = false;
    setUpdatesEnabled(true);  // paints what changed meanwhile
    paint_pause_->start();
}

void HistoryPage::wire() {
    on_text(console_, txt_history_filter_,
            [](Panels& p, const std::string& text) { p.history.set_filter(text); });
    on_press(console_, cmd_history_clear_, [](Panels& p) { p.history.clear_click(); });
    on_press(console_, cmd_history_export_, [](Panels& p) { p.history.export_click(); });
}

void HistoryPage::refresh() {
    const Engine& engine = console_.engine();
    const HistoryPanel& panel = engine.history_panel();
    show_text(txt_history_filter_, panel.filter());
    show_text(lbl_history_count_, panel.lbl_history_count());
    const std::uint64_t shown = engine.history().revision();
    const bool filtered_anew = rows_->filter() != panel.filter();
    rows_->show(engine.history(), panel.filter());
    if (filtered_anew) {
        // The operator's own change of the filter is painted at once.
        if (paint_waiting_) {
            paint_waiting_ = false;
            setUpdatesEnabled(true);
        }
    } else if (shown != painted_revision_) {
        paint_later();
    }
    painted_revision_ = shown;
}

}  // namespace tovi
