#include "console/proxy_field_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <utility>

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
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (edit_->hasFocus()) {
            // Typed, pasted or set while the operator is in the field: checked on leaving.
            console_.run([this, value = bytes(text)] {
                console_.engine().proxy_fields.set_text(field_, value);
            });
        } else {
            set_from_outside(bytes(text));
        }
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
            console_.engine().proxy_fields.got_focus(field_, [this](bool may_edit) {
                // Leaving the field this way runs its check, as any leave does.
                if (!may_edit && decline_focus_) decline_focus_->setFocus(Qt::OtherFocusReason);
            });
        });
    });
}

void ProxyFieldEdit::set_from_outside(std::string value) {
    // An assistive tool's text interface sets the text without entering the
    // field: it is entered, edited and left at once, with the same question and
    // the same checks. A declined question keeps the value in force, which the
    // refresh shows again.
    QTimer::singleShot(0, this, [this, value = std::move(value)] {
        console_.run([this, value] {
            console_.engine().proxy_fields.got_focus(field_, [this, value](bool may_edit) {
                if (!may_edit) return;
                console_.engine().proxy_fields.set_text(field_, value);
                check();
            });
        });
    });
}

void ProxyFieldEdit::left() {
    // Showing another page may take the focus out of the field twice over (into
    // the new page, then on as the old one hides): one leave, one check.
    if (check_pending_) return;
    check_pending_ = true;
    QTimer::singleShot(0, this, [this] {
        check_pending_ = false;
        console_.run([this] { check(); });
    });
}

void ProxyFieldEdit::check() {
    // A tap on a menu entry (press and release together) or an assistive action
    // may have shown another page before this check could run, and a click that
    // ends while the message is up shows one behind it. The check answers from
    // the field's page: a refused value keeps the operator there, an accepted
    // one lets his choice of page stand.
    Page* const chosen = console_.shown_page();
    Page* const own = page_of(edit_);
    if (own && chosen != own) show_page(own);
    // The message comes after this event; what the operator did while it was up
    // (an assistive action on a menu entry reaches the window behind a box) must
    // not leave him outside the field either, so he is put back once he has seen it.
    const bool accepted = console_.engine().proxy_fields.lost_focus(field_, [this] { hold(); });
    if (!accepted) {
        hold();
    } else if (own && chosen && chosen != own) {
        show_page(chosen);
    }
}

void ProxyFieldEdit::hold() {
    Page* const own = page_of(edit_);
    if (own && console_.shown_page() != own) show_page(own);
    move_focus(edit_);
}

Page* ProxyFieldEdit::page_of(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* page = dynamic_cast<Page*>(w)) return page;
    }
    return nullptr;
}

void ProxyFieldEdit::show_page(Page* page) {
    // Showing a page moves the focus into it; that is no entry of a field.
    moving_focus_ = true;
    console_.show_page(page);
    moving_focus_ = false;
}

void ProxyFieldEdit::move_focus(QWidget* target) {
    moving_focus_ = true;
    target->setFocus(Qt::OtherFocusReason);
    moving_focus_ = false;
}

}  // namespace tovi
