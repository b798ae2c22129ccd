#include "console/proxy_field_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <optional>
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
    connect(edit_, &QLineEdit::textChanged, this, &ProxyFieldEdit::text_changed);
}

void ProxyFieldEdit::text_changed(const QString& text) {
    switch (stand_) {
        case Stand::editing:
        case Stand::leaving:
            // Typed, pasted or set while the operator is in the field: checked on leaving.
            console_.run(
                [this, value = bytes(text)] { console_.panels().proxy.set_text(field_, value); });
            return;
        case Stand::asking:
            // Typed before the question showed: the operator's only once he may edit.
            typed_while_asking_ = bytes(text);
            return;
        case Stand::outside:
            set_from_outside(bytes(text));
            return;
    }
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
            if (moving_focus_ || !operator_move(static_cast<QFocusEvent*>(event))) break;
            if (stand_ == Stand::outside) entered();
            if (stand_ == Stand::leaving) entered_while_leaving_ = true;
            break;
        case QEvent::FocusOut:
            if (moving_focus_ || !operator_move(static_cast<QFocusEvent*>(event))) break;
            if (stand_ == Stand::editing) left();
            if (stand_ == Stand::asking) left_while_asking_ = true;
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
    stand_ = Stand::asking;
    typed_while_asking_.reset();
    left_while_asking_ = false;
    QTimer::singleShot(0, this, [this] {
        // The focus may have moved on before the question could be asked: then
        // there is nothing to ask about, unless the operator typed meanwhile.
        if (!edit_->hasFocus() && QApplication::focusWidget() && !typed_while_asking_) {
            stand_ = Stand::outside;
            return;
        }
        console_.run([this] {
            console_.panels().proxy.got_focus(field_, life_.scope(), [this](bool may_edit) {
                // What the operator did before the question could show (the keys
                // and the Tab of a quick hand) counts once he may edit.
                const std::optional<std::string> typed = std::exchange(typed_while_asking_, {});
                const bool gone = std::exchange(left_while_asking_, false);
                if (may_edit) {
                    stand_ = Stand::editing;
                    if (typed) console_.panels().proxy.set_text(field_, *typed);
                    if (gone) left();
                    return;
                }
                stand_ = Stand::outside;
                if (decline_focus_ && !gone) move_focus(decline_focus_);
            });
        });
    });
}

void ProxyFieldEdit::set_from_outside(std::string value) {
    // An assistive tool's text interface sets the text without entering the
    // field: it is entered, edited and left at once, with the same question and
    // the same checks. A declined question keeps the value in force, which the
    // refresh shows again.
    stand_ = Stand::asking;
    QTimer::singleShot(0, this, [this, value = std::move(value)] {
        console_.run([this, value] {
            console_.panels().proxy.got_focus(field_, life_.scope(), [this, value](bool may_edit) {
                stand_ = Stand::outside;
                if (!may_edit) return;
                console_.panels().proxy.set_text(field_, value);
                check();
            });
        });
    });
}

void ProxyFieldEdit::left() {
    // Showing another page may take the focus out of the field twice over (into
    // the new page, then on as the old one hides): one leave, one check.
    stand_ = Stand::leaving;
    entered_while_leaving_ = false;
    QTimer::singleShot(0, this, [this] {
        console_.run([this] {
            check();
            if (stand_ == Stand::outside && entered_while_leaving_) entered();
        });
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
    const bool accepted =
        console_.panels().proxy.lost_focus(field_, life_.scope(), [this] { hold(); });
    stand_ = accepted ? Stand::outside : Stand::editing;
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
