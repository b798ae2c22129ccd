#include "console/proxy_field_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

#include "console/text.h"
#include "engine/engine.h"

namespace tovi {

bool ProxyFieldEdit::moving_focus_ = false;

namespace {

// The window losing or regaining activation (a message box opening or closing,
// another program chosen) and a context menu are not the operator leaving or
// entering the field.
bool operator_move(const QFocusEvent* event) {
    return event->reason() != Qt::ActiveWindowFocusReason &&
           event->reason() != Qt::PopupFocusReason;
}

}  // namespace

ProxyFieldEdit::ProxyFieldEdit(Console& console, QLineEdit* edit, ProxyField field,
                               QWidget* decline_focus)
    : QObject(edit), console_(console), edit_(edit), field_(field), decline_focus_(decline_focus) {
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        console_.run(
            [this, value = bytes(text)] { console_.engine().proxy_fields.text(field_) = value; });
    });
}

bool ProxyFieldEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_) return false;
    switch (event->type()) {
        case QEvent::KeyPress: {
            // Shortcuts (select all, copy, paste, ...) are not typing; a pasted value
            // is checked when the field is left.
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
            return drops_key(key->text());
        }
        case QEvent::FocusIn:
            if (!moving_focus_ && operator_move(static_cast<QFocusEvent*>(event))) entered();
            break;
        case QEvent::FocusOut:
            if (!moving_focus_ && operator_move(static_cast<QFocusEvent*>(event))) left();
            break;
        default:
            break;
    }
    return false;
}

bool ProxyFieldEdit::drops_key(const QString& text) const {
    for (const QChar c : text) {
        // Backspace, Delete and the other editing keys type nothing.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) continue;
        if (c.unicode() > 0xFF ||
            !ProxyFields::accepts_key(field_, static_cast<char>(c.unicode()))) {
            return true;
        }
    }
    return false;
}

void ProxyFieldEdit::entered() {
    QTimer::singleShot(0, this, [this] {
        // The focus may have moved on before the question could be asked.
        if (!edit_->hasFocus()) return;
        console_.run([this] {
            if (!console_.engine().proxy_fields.got_focus(field_) && decline_focus_) {
                // Leaving the field this way runs its check, as any leave does.
                decline_focus_->setFocus(Qt::OtherFocusReason);
            }
        });
    });
}

void ProxyFieldEdit::left() {
    QTimer::singleShot(0, this, [this] {
        console_.run([this] {
            if (!console_.engine().proxy_fields.lost_focus(field_)) move_focus(edit_);
        });
    });
}

void ProxyFieldEdit::move_focus(QWidget* target) {
    moving_focus_ = true;
    target->setFocus(Qt::OtherFocusReason);
    moving_focus_ = false;
}

}  // namespace tovi
