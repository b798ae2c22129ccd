/*
 * Walks the widget tree under a root and reports layout faults as readable strings, so an empty
 * list means that check found nothing. The three checks take their widgets from one shared walk,
 * which decides what counts as a control, and label their findings through one naming helper.
 * Nothing is kept between calls: geometry is read as it stands, so a window must be laid out at
 * the size under test before it is checked.
 */
#pragma once

// What a window's layout must hold at any size: no control drawn over another,
// every caption whole, and each control where a screen reader says it is.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

namespace tovi::test {

// A widget with no object name is told by its class and its "text" property, as in QLabel "Rows:
// 2"; where there is no such property the quotes stay empty.
inline std::string name_of(const QWidget* w) {
    const QString name = w->objectName();
    return name.isEmpty() ? std::string(w->metaObject()->className()) + " \"" +
                                w->property("text").toString().toStdString() + '"'
                          : name.toStdString();
}

// The controls shown in a window: labels, buttons, fields, lists and texts, the
// window's own parts of a control (a spin box's field, a list's scroll bars) left out.
inline std::vector<QWidget*> shown_controls(QWidget* root) {
    std::vector<QWidget*> out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // Visibility is judged relative to the root, so the root itself need not be on screen,
        // while what sits on a hidden page is skipped.
        if (!w->isVisibleTo(root)) continue;
        bool inner = false;
        // The climb stops short of the root, so a root that is itself a list or a text still has
        // its children looked at. A table's header is an item view too, and is dropped here
        // because the table is above it.
        for (QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
            inner = inner || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractItemView*>(p) ||
                    qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QTextEdit*>(p) ||
                    qobject_cast<QPlainTextEdit*>(p);
        if (inner) continue;
        // Plain containers match none of these types; they are meant to lie under other controls
        // and would be reported as overlaps.
        if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
            qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QAbstractItemView*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
            qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) {
            out.push_back(w);
        }
    }
    return out;
}

// The root must be an ancestor of the widget, as mapTo requires. Sharing the root's coordinates
// makes rectangles from different parents comparable.
inline QRect in_window(QWidget* w, QWidget* root) { return {w->mapTo(root, QPoint()), w->size()}; }

// Pairs of controls drawn over each other, "a / b".
inline std::vector<std::string> overlapping(QWidget* root) {
    std::vector<std::string> out;
    const std::vector<QWidget*> controls = shown_controls(root);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const QRect a = in_window(controls[i], root);
        if (!root->rect().contains(a)) out.push_back(name_of(controls[i]) + " / the window's edge");
        // Starting past i compares a pair once and never a control with itself.
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            // A control nested in another lies over it by design.
            if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i]))
                continue;
            // Touching is allowed: a control at x 0 with width 10 covers pixels 0 to 9, so a
            // neighbour starting at 10 does not intersect it.
            if (a.intersects(in_window(controls[j], root)))
                out.push_back(name_of(controls[i]) + " / " + name_of(controls[j]));
        }
    }
    return out;
}

// Captions not shown whole: a label's or a button's text, a column's heading.
inline std::vector<std::string> cut_captions(QWidget* root) {
    std::vector<std::string> out;
    for (QWidget* w : shown_controls(root)) {
        const QFontMetrics metrics = w->fontMetrics();
        // A wrapping label is left out, since the width of its text on one line says nothing about
        // whether it fits.
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap()) {
            const QRect room = label->contentsRect();
            if (!label->text().isEmpty() &&
                (metrics.horizontalAdvance(label->text()) > room.width() ||
                 metrics.height() > room.height()))
                out.push_back(name_of(w) + ": \"" + label->text().toStdString() + "\" in " +
                              std::to_string(room.width()) + " px");
        }
        auto* button = qobject_cast<QAbstractButton*>(w);
        // A tool button showing only its icon draws no text that could be cut.
        const bool icon_only =
            qobject_cast<QToolButton*>(w) &&
            qobject_cast<QToolButton*>(w)->toolButtonStyle() == Qt::ToolButtonIconOnly;
        if (button && !icon_only && !button->text().isEmpty()) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            QStyle::SubElement contents = QStyle::SE_PushButtonContents;
            // A check box gives part of its width to the indicator, so its text has less room than
            // the whole widget.
            if (qobject_cast<QCheckBox*>(w)) contents = QStyle::SE_CheckBoxContents;
            const QRect room = button->style()->subElementRect(contents, &option, button);
            // The ampersand marks the shortcut letter and is not drawn: "E&xport" is measured as
            // "Export".
            const QString text = QString(button->text()).remove('&');
            if (metrics.horizontalAdvance(text) > room.width())
                out.push_back(name_of(w) + ": \"" + text.toStdString() + "\" in " +
                              std::to_string(room.width()) + " px");
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
            // Headers were left out of the walk as parts of their view, so they are reached from
            // the view here.
            for (QHeaderView* header : view->findChildren<QHeaderView*>()) {
                // Unlike the walk, this asks for real visibility, so headings are checked only
                // while the window is shown.
                if (!header->isVisible() || header->orientation() != Qt::Horizontal) continue;
                const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin);
                for (int c = 0; c < view->model()->columnCount(); ++c) {
                    const QString caption = view->model()->headerData(c, Qt::Horizontal).toString();
                    // The margin counts on both sides: a 40 px caption with a margin of 4 needs
                    // 48, so a 47 px section is reported and a 48 px one passes.
                    if (header->fontMetrics().horizontalAdvance(caption) + 2 * margin >
                        header->sectionSize(c))
                        out.push_back(name_of(w) + ": heading \"" + caption.toStdString() + '"');
                }
            }
        }
    }
    return out;
}

// Controls whose place as a screen reader or a magnifier is told it differs by
// more than a pixel from where they are drawn.
inline std::vector<std::string> misplaced_for_assistive(QWidget* root) {
    std::vector<std::string> out;
    for (QWidget* w : shown_controls(root)) {
        // Qt keeps ownership of the interface, so it is not deleted here.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
        if (!accessible) {
            out.push_back(name_of(w) + ": no accessible interface");
            continue;
        }
        const QRect told = accessible->rect();
        // The accessible rectangle is in screen coordinates, hence the global mapping rather than
        // the root's.
        const QRect drawn(w->mapToGlobal(QPoint()), w->size());
        // Position and size are compared separately: told x 101 against drawn 100 passes, 102 is
        // reported.
        if (std::abs(told.x() - drawn.x()) > 1 || std::abs(told.y() - drawn.y()) > 1 ||
            std::abs(told.width() - drawn.width()) > 1 ||
            std::abs(told.height() - drawn.height()) > 1)
            out.push_back(name_of(w) + ": told " + std::to_string(told.x()) + "," +
                          std::to_string(told.y()) + " " + std::to_string(told.width()) + "x" +
                          std::to_string(told.height()) + ", drawn " + std::to_string(drawn.x()) +
                          "," + std::to_string(drawn.y()) + " " + std::to_string(drawn.width()) +
                          "x" + std::to_string(drawn.height()));
    }
    return out;
}

}  // namespace tovi::test
