#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <string>

#include "console/text.h"

namespace tovi {

// Bring a widget in line with the core's value, touching it only on a difference
// (so a refresh costs nothing when nothing changed and never moves a caret).
inline void show_text(QLabel* label, const std::string& value) {
    const QString text = qs(value);
    if (label->text() != text) label->setText(text);
}
inline void show_text(QLineEdit* edit, const std::string& value) {
    const QString text = qs(value);
    if (edit->text() != text) edit->setText(text);
}
inline void show_checked(QCheckBox* box, bool value) {
    if (box->isChecked() != value) {
        const bool blocked = box->blockSignals(true);
        box->setChecked(value);
        box->blockSignals(blocked);
    }
}

}  // namespace tovi
