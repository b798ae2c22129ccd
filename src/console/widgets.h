#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <string>

#include "console/text.h"

namespace tovi {

// Bring a widget in line with the core's value, touching it only on a difference
// (so a refresh costs nothing when nothing changed and never moves a caret).
// Signals stay quiet: the core set the value and must not hear it back.
inline void show_text(QLabel* label, const std::string& value) {
    const QString text = qs(value);
    if (label->text() != text) label->setText(text);
}
inline void show_text(QLineEdit* edit, const std::string& value) {
    const QString text = qs(value);
    if (edit->text() != text) {
        const bool blocked = edit->blockSignals(true);
        edit->setText(text);
        edit->blockSignals(blocked);
    }
}
// A check box or an option button.
inline void show_checked(QAbstractButton* button, bool value) {
    if (button->isChecked() != value) {
        const bool blocked = button->blockSignals(true);
        button->setChecked(value);
        button->blockSignals(blocked);
    }
}

inline void show_value(QSpinBox* spin, int value) {
    if (spin->value() != value) {
        const bool blocked = spin->blockSignals(true);
        spin->setValue(value);
        spin->blockSignals(blocked);
    }
}
inline void show_index(QComboBox* combo, int index) {
    if (combo->currentIndex() != index) {
        const bool blocked = combo->blockSignals(true);
        combo->setCurrentIndex(index);
        combo->blockSignals(blocked);
    }
}

// Controls carry the system's names as object names, so tests and screen readers
// find them; a control without a caption of its own gets an accessible name.
template <class W>
W* named(W* widget, const char* object_name, const QString& accessible_name = {}) {
    widget->setObjectName(object_name);
    if (!accessible_name.isEmpty()) widget->setAccessibleName(accessible_name);
    return widget;
}
inline QPushButton* button(const QString& caption, const char* object_name, QWidget* parent) {
    auto* b = named(new QPushButton(caption, parent), object_name);
    // Enter presses the button that has the focus, as Space does, outside dialogs too.
    b->setAutoDefault(true);
    return b;
}
inline QCheckBox* check_box(const QString& caption, const char* object_name, QWidget* parent) {
    return named(new QCheckBox(caption, parent), object_name);
}
inline QLabel* label(const QString& text, const char* object_name, QWidget* parent) {
    return named(new QLabel(text, parent), object_name);
}

}  // namespace tovi
