#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/text.h"

namespace tovi {

// The rows of one of the core's lists, for a list view. show() compares with what
// is shown and resets the rows only on a difference, so refreshing an unchanged
// list costs one comparison and keeps the view's scroll position.
class TextListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    template <class Range, class NameOf>
    void show(const Range& entries, NameOf name_of) {
        bool same = entries.size() == rows_.size();
        auto entry = entries.begin();
        for (std::size_t i = 0; same && i < rows_.size(); ++i, ++entry)
            same = rows_[i] == name_of(*entry);
        if (same) return;
        beginResetModel();
        rows_.clear();
        rows_.reserve(entries.size());
        for (const auto& e : entries) rows_.emplace_back(name_of(e));
        endResetModel();
    }
    template <class Range>
    void show(const Range& entries) {
        show(entries, [](const std::string& s) -> const std::string& { return s; });
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<std::string> rows_;
};

// A list box bound to a core list: shows its entries and the core's selection,
// and reports the operator's clicks as an index.
class CoreList : public QListView {
    Q_OBJECT
public:
    CoreList(const char* object_name, const QString& accessible_name, QWidget* parent);

    TextListModel& model_rows() { return *rows_; }
    // Shows the core's selection (none clears it).
    void show_selection(std::optional<std::size_t> index);

signals:
    // The operator clicked, moved to or selected an entry (an assistive tool
    // selects without moving); a click on the entry already chosen reports it again.
    void chosen(std::optional<std::size_t> index);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void report(std::optional<std::size_t> index);

    TextListModel* rows_;
    bool showing_ = false;
    std::optional<std::size_t> reported_;  // last reported or shown
    bool reported_in_press_ = false;       // the press already moved to the entry clicked
};

}  // namespace tovi
