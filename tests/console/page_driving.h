#pragma once

// Driving the pages' own widgets as the operator does: a mouse click on a row of
// a list, the controls Tab walks through, what a list shows as selected.

#include <QAbstractItemView>
#include <QListView>
#include <QTest>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

namespace tovi::test {

inline void click_row(QListView* view, int row) {
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

// The row shown selected, if any.
inline std::optional<int> shown_selection(QListView* view) {
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    if (rows.isEmpty()) return std::nullopt;
    return rows.front().row();
}

// The named controls of a page that Tab reaches, in the order it reaches them.
inline std::vector<std::string> tab_order(QWidget* page) {
    std::vector<std::string> order;
    QWidget* first = nullptr;
    for (QWidget* w = page->nextInFocusChain(); w && w != first; w = w->nextInFocusChain()) {
        if (!first) first = w;
        if (!page->isAncestorOf(w) || w->objectName().isEmpty()) continue;
        // A control's own part that takes its focus (a spin box's line edit).
        if (w->parentWidget() &&
            (w->parentWidget()->focusProxy() == w || w->focusProxy() == w->parentWidget()))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled()) {
            order.push_back(w->objectName().toStdString());
        }
    }
    return order;
}

}  // namespace tovi::test
