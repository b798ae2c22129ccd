/*
 * Feeds rows of text to a list view and turns its several selection signals into one chosen() per
 * change. Moves, selections and clicks come in through the connections made in the constructor,
 * and report() drops whatever equals reported_. show_selection() goes the other way, from the core
 * to the view, with showing_ set so that its own changes are not reported back.
 */
#include "console/list_model.h"

#include <QItemSelectionModel>
#include <utility>

namespace tovi {

QVariant TextListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 ||
        static_cast<std::size_t>(index.row()) >= rows_.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return qs(rows_[static_cast<std::size_t>(index.row())]);
    return {};
}

CoreList::CoreList(const char* object_name, const QString& accessible_name, QWidget* parent)
    : QListView(parent), rows_(new TextListModel(this)) {
    setObjectName(object_name);
    setAccessibleName(accessible_name);
    // Must come before the connections below: setModel() gives the view a new selection model, and
    // they attach to that one.
    setModel(rows_);
    setUniformItemSizes(true);  // long lists stay fast: rows are laid out by count
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto row_of = [](const QModelIndex& index) {
        return index.isValid() ? std::optional<std::size_t>(static_cast<std::size_t>(index.row()))
                               : std::nullopt;
    };
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, row_of](const QModelIndex& current, const QModelIndex&) {
                report(row_of(current));
            });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, row_of](const QItemSelection&, const QItemSelection&) {
                const QModelIndexList rows = selectionModel()->selectedRows();
                report(rows.isEmpty() ? std::nullopt : row_of(rows.front()));
            });
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        // True when the press already reported a change, so the click ending it stays silent. A
        // click on the entry already chosen finds it false and is emitted here, past report()'s
        // comparison.
        if (std::exchange(reported_in_press_, false) || !index.isValid()) return;
        emit chosen(static_cast<std::size_t>(index.row()));
    });
}

void CoreList::report(std::optional<std::size_t> index) {
    // A mouse press moves and selects: one change, reported once.
    if (showing_ || index == reported_) return;
    reported_ = index;
    reported_in_press_ = true;
    emit chosen(index);
}

void CoreList::mousePressEvent(QMouseEvent* event) {
    reported_in_press_ = false;
    QListView::mousePressEvent(event);
}

void CoreList::show_selection(std::optional<std::size_t> index) {
    showing_ = true;
    reported_ = index;
    // An index past the end counts as no selection: with 3 rows, 3 or more clears the view.
    const QModelIndex wanted = index && *index < static_cast<std::size_t>(rows_->rowCount())
                                   ? rows_->index(static_cast<int>(*index))
                                   : QModelIndex();
    // The current entry may be unselected, so matching the current index alone is not enough to
    // skip the update.
    if (wanted != currentIndex() || (wanted.isValid() && !selectionModel()->isSelected(wanted))) {
        if (wanted.isValid()) {
            selectionModel()->setCurrentIndex(wanted, QItemSelectionModel::ClearAndSelect);
        } else {
            selectionModel()->clear();
        }
    }
    showing_ = false;
}

}  // namespace tovi
