/*
 * Shows the moderation history as a table, with a search, the selected row in full and the bounds
 * of the saved file, on a page or in a window. What the operator does goes through the console to
 * this view's own HistoryPanel, and refresh reads the panel back into the widgets.
 * HistoryTableModel shows either the live history, kept as row numbers and brought up to date by
 * adding at the top and removing at the bottom, or a copy of the rows a search found. In refresh
 * the model is updated first, because the count and the selected row are taken from it. A short
 * timer joins the painting of live changes that come close together.
 */
#include "console/history_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "console/lead_and_trail.h"
#include "console/text.h"
#include "console/widgets.h"
#include "console/window_button.h"
#include "console/wiring.h"
#include "engine/engine.h"

namespace tovi {

namespace {

// The order is the one field() uses. The number of columns is written as 5 in row_text,
// columnCount and headerData too, so a new column has to be added in all of these places.
constexpr const char* kColumns[] = {"Time", "Who", "What", "Target", "Outcome"};

// A wheel turned over a spin box changes it only once the box has the focus (a
// click or Tab): the wheel that scrolls past it must not change what it holds,
// least of all a bound whose change deletes saved rows.
class WheelWithFocusOnly : public QObject {
public:
    using QObject::QObject;
    // True keeps the event from the box, false lets it through. Only a wheel event over a box
    // without the focus is held back; keys, clicks and the rest pass.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget && !widget->hasFocus();
    }
};

// Gives its first value before wire() has connected anything, so making the box does not reach the
// panel as a change by the operator.
QSpinBox* bound_box(QWidget* parent, const char* name, const QString& accessible, int low, int high,
                    int value, const QString& suffix, const QString& tip) {
    auto* box = named(new QSpinBox(parent), name, accessible);
    // The range has to come before the value: a new spin box allows 0 to 99, and a value of 365
    // set first would be cut to 99.
    box->setRange(low, high);
    box->setValue(value);
    box->setSuffix(suffix);
    box->setToolTip(tip);
    // A value typed is taken once it is finished (Enter, or the focus leaving).
    box->setKeyboardTracking(false);
    // A spin box by default takes the focus from the wheel as well, and then the filter below
    // would find it focused and let the wheel change it. StrongFocus leaves click and Tab only.
    box->setFocusPolicy(Qt::StrongFocus);
    // The box is the filter's parent, so the filter is deleted with it.
    box->installEventFilter(new WheelWithFocusOnly(box));
    return box;
}

// Picks the text for a column in the order of kColumns; the default covers column 4 and any other
// number. The reference points into the row, so it must not be kept longer than the row is.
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

// Makes control characters visible, so that a cell stays on one line and shows what the bytes
// held.
QString plain_cell(std::string_view bytes) {
    QString text = qs(bytes);
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        // The picture of a control character lies at 0x2400 plus its code: a line feed, 0x0A,
        // becomes 0x240A.
        if (u < 0x20) c = QChar(char16_t(0x2400 + u));  // the Control Pictures block
        // Delete is outside that run and has a picture of its own. The test uses u, the character
        // as it was, so the line above cannot affect it.
        if (u == 0x7F) c = QChar(char16_t(0x2421));
    }
    return text;
}

// The row as one line with each value named and three spaces between, such as "Time: …   Who: …
// What: …".
QString row_text(const HistoryRow& row) {
    QString text;
    for (int column = 0; column < 5; ++column) {
        if (column != 0) text += "   ";
        text += QString(kColumns[column]) + ": " + plain_cell(field(row, column));
    }
    return text;
}

// Takes a copy, so the table does not depend on the panel keeping its rows. The live list is
// emptied, and show() rebuilds it when the search is left.
void HistoryTableModel::show_found(const std::vector<HistoryRow>& rows, std::uint64_t revision) {
    // A reset drops the view's selection, so the same result handed over again at each refresh
    // must not cause one.
    if (found_ && found_revision_ == revision) return;
    beginResetModel();
    found_ = rows;
    found_revision_ = revision;
    numbers_.clear();
    endResetModel();
}

// Brings the table up to the live history in the cheapest way that is right: nothing when nothing
// changed, single rows in and out when rows were only added, and a full rebuild otherwise.
// Inserting and removing keep the operator's selection, which a rebuild loses.
void HistoryTableModel::show(const ModerationHistory& history, const std::string& filter) {
    // Back from a search: show_found emptied numbers_, so there is no list to add to.
    if (found_) {
        found_.reset();
        show_all(history, filter);
        return;
    }
    if (&history == history_ && history.revision() == revision_ && filter == filter_) return;
    // The number of rows added since the last call. For another history the unsigned difference
    // means nothing, but then only_added is false and the list is rebuilt.
    const std::uint64_t fresh = history.added() - added_;
    // Every change since was a row added (a Clear changes the revision alone).
    const bool only_added = &history == history_ && history.revision() - revision_ == fresh;
    // With revision 10 then 13 and added 7 then 10, both differences are 3, so rows were only
    // added. A Clear among them makes the revision differ by 4 and forces a rebuild. So do more
    // new rows than the history still holds, since some of their numbers could no longer be looked
    // up.
    if (filter != filter_ || !only_added || fresh > history.rows().size()) {
        show_all(history, filter);
        return;
    }
    const HistoryFilter keep(filter);
    std::vector<std::uint64_t> arrived;  // newest first
    // The test sees n before it is lowered and the body after: with 10 rows added and 7 known, the
    // body gets 9, 8 and 7. The result is read without a null check because the test above made
    // sure that all of these are still held.
    for (std::uint64_t n = history.added(); n-- > added_;) {
        if (keep.keeps(*history.row_numbered(n))) arrived.push_back(n);
    }
    // When the filter keeps none of the new rows this is skipped, as the range 0 to -1 is not one
    // Qt accepts.
    if (!arrived.empty()) {
        beginInsertRows({}, 0, static_cast<int>(arrived.size()) - 1);
        numbers_.insert(numbers_.begin(), arrived.begin(), arrived.end());
        endInsertRows();
    }
    // The oldest, at the bottom, left the history to keep it within its bounds.
    std::size_t gone = 0;
    // numbers_ runs from high to low, so the rows that left are at its end. With 9, 8, 6, 3, 2 in
    // the table and 4 as the first number kept, gone becomes 2. Rows the filter left out are not
    // in the table and are not counted.
    const std::uint64_t first_kept = history.first_kept();
    while (gone < numbers_.size() && numbers_[numbers_.size() - 1 - gone] < first_kept) ++gone;
    if (gone != 0) {
        const int last = static_cast<int>(numbers_.size()) - 1;
        // In the same example last is 4, and rows 3 to 4 are removed. The view has to be told
        // before numbers_ changes and again after.
        beginRemoveRows({}, last - static_cast<int>(gone) + 1, last);
        numbers_.erase(numbers_.end() - static_cast<std::ptrdiff_t>(gone), numbers_.end());
        endRemoveRows();
    }
    // The history and the filter are the same as before on this path, so only these two are
    // brought up to date.
    revision_ = history.revision();
    added_ = history.added();
}

// Builds the list from nothing and notes the history, revision, count and filter that show()
// compares next time.
void HistoryTableModel::show_all(const ModerationHistory& history, const std::string& filter) {
    beginResetModel();
    history_ = &history;
    numbers_.clear();
    const HistoryFilter keep(filter);
    // Newest first, down to and including first_kept: 10 added and 4 first kept gives 9 to 4. An
    // empty history gives no turn at all.
    for (std::uint64_t n = history.added(); n-- > history.first_kept();) {
        if (keep.keeps(*history.row_numbered(n))) numbers_.push_back(n);
    }
    revision_ = history.revision();
    added_ = history.added();
    filter_ = filter;
    endResetModel();
}

// Turns a table row into its history row for both kinds of list; null for a row out of range, -1
// among them. The pointer leads into the found copy or the history itself, so use it at once and
// do not keep it over a change.
const HistoryRow* HistoryTableModel::row_at(int row) const {
    if (found_) {
        return row >= 0 && static_cast<std::size_t>(row) < found_->size()
                   ? &(*found_)[static_cast<std::size_t>(row)]
                   : nullptr;
    }
    if (!history_ || row < 0 || static_cast<std::size_t>(row) >= numbers_.size()) return nullptr;
    return history_->row_numbered(numbers_[static_cast<std::size_t>(row)]);
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const {
    // A table has no rows below a cell; Qt asks for 0 under any valid parent.
    if (parent.isValid()) return 0;
    return static_cast<int>(found_ ? found_->size() : numbers_.size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 5;
}

// The tooltip and the accessible text carry the same whole text as the cell, which may be too
// narrow to show it.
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

// Makes all widgets with their starting values and calls wire() last, so that none of this setting
// up is taken for the operator's doing.
HistoryPage::HistoryPage(Console& console, QWidget* parent, ViewPlace place)
    : Page(console, "frm_history", parent), place_(place) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(4);

    const QFontMetrics page_metrics = fontMetrics();
    const int day_width = page_metrics.horizontalAdvance("0000-00-00") + 12;
    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    auto* filter_label = new QLabel("Filter:", this);
    txt_history_filter_ = named(new QLineEdit(this), "txt_history_filter", "Filter");
    txt_history_filter_->setPlaceholderText("who or target");
    filter_label->setBuddy(txt_history_filter_);
    auto* from_label = new QLabel("From:", this);
    txt_history_from_ = named(new QLineEdit(this), "txt_history_from", "From");
    txt_history_from_->setPlaceholderText("YYYY-MM-DD");
    txt_history_from_->setFixedWidth(day_width);
    from_label->setBuddy(txt_history_from_);
    auto* to_label = new QLabel("To:", this);
    txt_history_to_ = named(new QLineEdit(this), "txt_history_to", "To");
    txt_history_to_->setPlaceholderText("YYYY-MM-DD");
    txt_history_to_->setFixedWidth(day_width);
    to_label->setBuddy(txt_history_to_);
    cmd_history_search_ = button("Search", "cmd_history_search", this);
    cmd_history_search_->setToolTip("Search the saved history by who or target and days");
    top->addWidget(filter_label);
    top->addWidget(txt_history_filter_, 1);
    top->addWidget(from_label);
    top->addWidget(txt_history_from_);
    top->addWidget(to_label);
    top->addWidget(txt_history_to_);
    top->addWidget(cmd_history_search_);
    if (place_ == ViewPlace::page) {
        top->addWidget(new WindowButton(console, ViewKind::history, "cmd_history_window",
                                        "Show the history in a window of its own, which can be "
                                        "made as large as the screen",
                                        this));
    }
    column->addLayout(top);

    rows_ = new HistoryTableModel(this);
    lst_history_ = named(new QTableView(this), "lst_history", "History");
    // This also gives the view its selection model, which wire() connects to, so it has to come
    // first.
    lst_history_->setModel(rows_);
    lst_history_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lst_history_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lst_history_->setSelectionMode(QAbstractItemView::SingleSelection);
    lst_history_->setTabKeyNavigation(false);  // Tab leaves the table for the buttons
    lst_history_->setWordWrap(false);
    lst_history_->setCornerButtonEnabled(false);  // rows are not selected all at once
    lst_history_->verticalHeader()->hide();
    lst_history_->verticalHeader()->setDefaultSectionSize(lst_history_->fontMetrics().height() + 4);
    // The time whole and every column in view at any width of the page: the
    // others share what is left. Each cell is whole in its tooltip, and the
    // selected row whole below the table. In a window the operator widens the
    // columns, the last taking what is left.
    QHeaderView* header = lst_history_->horizontalHeader();
    header->setMinimumSectionSize(24);
    const QFontMetrics metrics = lst_history_->fontMetrics();
    const int time_width = metrics.horizontalAdvance("0000-00-00 00:00:00") + 8;
    if (place_ == ViewPlace::page) {
        // This call sets every column, so the fixed time column has to be set after it.
        header->setSectionResizeMode(QHeaderView::Stretch);
        header->setSectionResizeMode(0, QHeaderView::Fixed);
        lst_history_->setColumnWidth(0, time_width);
    } else {
        header->setSectionResizeMode(QHeaderView::Interactive);
        header->setStretchLastSection(true);
        const int name_width = metrics.horizontalAdvance("Somebody Long 12") + 8;
        const int what_width = metrics.horizontalAdvance("eject confirmed, ban no 12") + 8;
        // Four widths for five columns: the last one stretches. The call needs place_ and rows_ to
        // be set already.
        set_column_widths({time_width, name_width, what_width, name_width});
    }
    column->addWidget(lst_history_, 1);

    txt_history_row_ = named(new QPlainTextEdit(this), "txt_history_row", "Selected row");
    txt_history_row_->setReadOnly(true);
    txt_history_row_->setTabChangesFocus(true);
    txt_history_row_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txt_history_row_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Three lines, or down to one where a large font leaves the page no room.
    const int line = txt_history_row_->fontMetrics().lineSpacing();
    txt_history_row_->setMinimumHeight(line + 8);
    txt_history_row_->setMaximumHeight(line * 3 + 8);
    txt_history_row_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    txt_history_row_->setPlaceholderText("The selected row, whole");
    column->addWidget(txt_history_row_);

    lbl_history_saving_ = label("", "lbl_history_saving", this);
    lbl_history_saving_->setWordWrap(false);
    lbl_history_saving_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Ignored lets a long message be cut off instead of widening the page; refresh puts the whole
    // of it in the tooltip.
    lbl_history_saving_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lbl_history_saving_->hide();

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    lbl_history_count_ = label("Rows: 0", "lbl_history_count", this);
    keep_label_ = new QLabel("Keep:", this);
    auto* keep_label = keep_label_;
    txt_history_keep_days_ =
        bound_box(this, "txt_history_keep_days", "Keep", HistoryBounds::kMinKeepDays,
                  HistoryBounds::kMaxKeepDays, HistoryBounds::kDefaultKeepDays, " days",
                  "How many days the history on disk keeps its rows");
    keep_label->setBuddy(txt_history_keep_days_);
    txt_history_limit_ =
        bound_box(this, "txt_history_limit", "Keep at most", HistoryBounds::kMinLimitMb,
                  HistoryBounds::kMaxLimitMb, HistoryBounds::kDefaultLimitMb, " MB",
                  "The most the history on disk may hold: past it the oldest rows go first");
    cmd_history_latest_ = button("Latest", "cmd_history_latest", this);
    cmd_history_latest_->setToolTip("Back to the latest rows");
    cmd_history_clear_ = button("Clear", "cmd_history_clear", this);
    cmd_history_export_ = button("Export…", "cmd_history_export", this);
    for (QPushButton* b :
         {cmd_history_search_, cmd_history_latest_, cmd_history_clear_, cmd_history_export_}) {
        b->setMinimumWidth(0);
        // The width is taken from the caption once, here: a caption changed later would not widen
        // its button.
        b->setFixedWidth(page_metrics.horizontalAdvance(b->text()) + 18);
    }
    // The file's bounds, and beside them what the file is doing or why it is not
    // being saved (then in place of the bounds, which it has none of).
    auto* file_row = new QHBoxLayout;
    file_row->setSpacing(4);
    file_row->addWidget(keep_label);
    file_row->addWidget(txt_history_keep_days_);
    file_row->addWidget(txt_history_limit_);
    // While shown, the message gets 100 parts of the spare width against 1 for the stretch after
    // it; hidden, it leaves all of it to the stretch.
    file_row->addWidget(lbl_history_saving_, 100);
    file_row->addStretch(1);  // for the bounds to keep their width while nothing is said
    column->addLayout(file_row);
    buttons->addWidget(cmd_history_latest_);
    buttons->addWidget(cmd_history_clear_);
    buttons->addWidget(cmd_history_export_);
    // The count beside the buttons while both fit, else on a line of its own.
    column->addLayout(new LeadAndTrail(lbl_history_count_, buttons, 4));

    paint_pause_ = new QTimer(this);
    paint_pause_->setObjectName("history_paint_pause");
    paint_pause_->setSingleShot(true);
    paint_pause_->setInterval(100);
    connect(paint_pause_, &QTimer::timeout, this, &HistoryPage::paint_pending);

    wire();
}

void HistoryPage::show_selected_row() {
    const QModelIndex current = lst_history_->selectionModel()->currentIndex();
    // The current cell can outlast the selection, so being current is not enough to count as
    // selected.
    const bool selected = lst_history_->selectionModel()->isRowSelected(current.row(), {});
    const HistoryRow* row = current.isValid() && selected ? rows_->row_at(current.row()) : nullptr;
    const QString text = row ? row_text(*row) : QString();
    // Setting the same text again would undo a selection or scrolling the operator has made in it.
    if (txt_history_row_->toPlainText() != text) txt_history_row_->setPlainText(text);
}

// Holds back painting, not data: the model and the labels are already up to date. A change at 0 ms
// is painted and starts the pause; others at 30 and 60 ms are painted together at 100 ms.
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
    // A pause that ends with nothing waiting is not started again, so the next change is painted
    // at once.
    if (!paint_waiting_) return;
    paint_waiting_ = false;
    setUpdatesEnabled(true);  // paints what changed meanwhile
    // A new pause after each joint painting keeps a steady stream of changes to about one painting
    // in 100 ms.
    paint_pause_->start();
}

// Has to choose the same panel as mine in wire(), or the view would show one panel and change the
// other.
const HistoryPanel& HistoryPage::panel() const {
    const Engine& engine = console().engine();
    return place_ == ViewPlace::page ? engine.history_panel() : engine.history_window_panel();
}

// Leaves out the last column, whose width is only what the others leave.
QList<int> HistoryPage::column_widths() const {
    QList<int> widths;
    for (int c = 0; c + 1 < rows_->columnCount(); ++c) widths.append(lst_history_->columnWidth(c));
    return widths;
}

// A short list sets the first columns, extra entries are ignored, and a width of 0 or less leaves
// its column alone.
void HistoryPage::set_column_widths(const QList<int>& widths) {
    if (place_ == ViewPlace::page) return;  // the page's columns share its width
    const int last = rows_->columnCount() - 1;
    for (int c = 0; c < last && c < widths.size(); ++c) {
        if (widths[c] > 0) lst_history_->setColumnWidth(c, widths[c]);
    }
}

void HistoryPage::wire() {
    // This view's own panel: the page's, or the window's.
    const auto mine = [window = place_ == ViewPlace::window](Panels& p) -> HistoryPanel& {
        return window ? p.history_window : p.history;
    };
    on_text(console(), txt_history_filter_,
            [mine](Panels& p, const std::string& text) { mine(p).set_filter(text); });
    on_text(console(), txt_history_from_,
            [mine](Panels& p, const std::string& text) { mine(p).set_from_day(text); });
    on_text(console(), txt_history_to_,
            [mine](Panels& p, const std::string& text) { mine(p).set_to_day(text); });
    on_press(console(), cmd_history_search_, [mine](Panels& p) { mine(p).search_click(); });
    on_press(console(), cmd_history_latest_, [mine](Panels& p) { mine(p).latest_click(); });
    on_press(console(), cmd_history_clear_, [mine](Panels& p) { mine(p).clear_click(); });
    on_press(console(), cmd_history_export_, [mine](Panels& p) { mine(p).export_click(); });
    connect(lst_history_->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { emit columns_resized(); });
    // Enter in a field of the search runs it.
    for (QLineEdit* field : {txt_history_from_, txt_history_to_}) {
        connect(field, &QLineEdit::returnPressed, cmd_history_search_, &QPushButton::click);
    }
    // The new value travels as a copy. Changes made by refresh do not come this way, as it blocks
    // the box's signals.
    connect(txt_history_keep_days_, &QSpinBox::valueChanged, this, [this, mine](int days) {
        console().run([this, mine, days] { mine(console().panels()).set_keep_days(days); });
    });
    connect(txt_history_limit_, &QSpinBox::valueChanged, this, [this, mine](int mb) {
        console().run([this, mine, mb] { mine(console().panels()).set_limit_mb(mb); });
    });
    connect(lst_history_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HistoryPage::show_selected_row);
}

void HistoryPage::refresh() {
    const Engine& engine = console().engine();
    const HistoryPanel& panel = this->panel();
    show_text(txt_history_filter_, panel.filter());
    show_text(txt_history_from_, panel.from_day());
    show_text(txt_history_to_, panel.to_day());
    const std::uint64_t shown = engine.history().revision();
    bool filtered_anew = false;
    // Rows of a search do not follow the live history, so their refresh is treated like an
    // operator's change and painted at once.
    if (panel.found()) {
        filtered_anew = true;
        rows_->show_found(*panel.found(), panel.found_revision());
    } else {
        // Has to be asked before show(), which stores the new filter in the model and would make
        // the two equal.
        filtered_anew = rows_->filter() != panel.filter();
        rows_->show(engine.history(), panel.filter());
    }
    const std::string count = panel.rows_caption(static_cast<std::size_t>(rows_->rowCount()));
    show_text(lbl_history_count_, count);
    lbl_history_count_->setToolTip(qs(count));
    const std::string saving = panel.saving_status();
    show_text(lbl_history_saving_, saving);
    lbl_history_saving_->setToolTip(qs(saving));
    lbl_history_saving_->setVisible(!saving.empty());
    // Red for a fault; a note of what the file is doing in the page's own colour.
    const bool failed = panel.saving_failed();
    const QString colour = failed ? "color: #a00000;" : "";
    // Setting a style sheet makes Qt work out the widget's style again, so it is done only on a
    // change.
    if (lbl_history_saving_->styleSheet() != colour) lbl_history_saving_->setStyleSheet(colour);
    for (QWidget* bound :
         {static_cast<QWidget*>(keep_label_), static_cast<QWidget*>(txt_history_keep_days_),
          static_cast<QWidget*>(txt_history_limit_)}) {
        bound->setVisible(!failed);
    }
    // Also enabled while a search is still running, before it has found anything.
    cmd_history_latest_->setEnabled(panel.found().has_value() || panel.searching());
    const auto show_bound = [](QSpinBox* box, std::optional<int> value) {
        // Without a value the box is greyed and keeps the number it last showed.
        box->setEnabled(value.has_value());
        if (value && box->value() != *value) {
            // Unblocked, the panel's own value would go back to it as if the operator had chosen
            // it. The earlier state is put back, not simply false.
            const bool blocked = box->blockSignals(true);
            box->setValue(*value);
            box->blockSignals(blocked);
        }
    };
    show_bound(txt_history_keep_days_, panel.keep_days());
    show_bound(txt_history_limit_, panel.limit_mb());
    // After the model's update, since the selected row may have left the table or the list been
    // rebuilt.
    show_selected_row();
    if (filtered_anew) {
        // The operator's own change of the filter is painted at once.
        if (paint_waiting_) {
            paint_waiting_ = false;
            setUpdatesEnabled(true);
        }
    } else if (shown != painted_revision_) {
        paint_later();
    }
    // Noted on every path, so that live changes that came during a search do not later count as
    // new ones.
    painted_revision_ = shown;
}

}  // namespace tovi
