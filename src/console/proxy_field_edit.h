#pragma once

#include <QLineEdit>
#include <QObject>
#include <optional>
#include <string>

#include "console/console.h"
#include "operator/proxy_fields.h"
#include "policy/scope.h"

namespace tovi {

// Wires a text field to its rules in ProxyFields: what is typed goes to the core,
// the numeric fields take only digits, entering a connection field may ask first
// and leaving a field checks it; a text set from outside the field (by an
// assistive tool) is asked about and checked at once. The questions and messages
// open after the focus event has been handled, never inside it, and are answered
// later; a refused value puts the focus back into the field at once and again
// when its message is dismissed, a declined warning moves it to `decline_focus`.
//
// Where the operator stands is one small machine, so that the focus coming back
// from a box (which a desktop without a window manager reports as any other focus
// change) is neither an entry that asks again nor a leave that checks, and a text
// typed after Yes is the operator's typing whatever the connection did meanwhile:
//
//   outside  --focus in-->  asking  --Yes, or nothing to ask-->  editing
//   asking   --No-->  outside (the focus moved on)
//   editing  --focus out-->  leaving  --accepted-->  outside
//                                     --refused-->   editing (the focus put back)
class ProxyFieldEdit : public QObject {
    Q_OBJECT
public:
    ProxyFieldEdit(Console& console, QLineEdit* edit, ProxyField field, QWidget* decline_focus);

    QLineEdit* edit() const { return edit_; }
    ProxyField field() const { return field_; }

    enum class Stand { outside, asking, editing, leaving };
    Stand stand() const { return stand_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool drops_key(const QString& text) const;
    void text_changed(const QString& text);
    void entered();
    void left();
    void set_from_outside(std::string value);
    // The field's check on leaving; a refused value keeps the focus in the field.
    void check();
    // Puts the operator back in the field, on its page.
    void hold();
    // A focus move made here is neither a leave nor an entry of any field: the
    // operator's value was refused or he declined to edit. Without this, two
    // refused fields would hand the focus back and forth for ever, and a refused
    // field would ask its warning again.
    static void move_focus(QWidget* target);
    void show_page(Page* page);
    static Page* page_of(QWidget* widget);
    static bool moving_focus_;

    Console& console_;
    QLineEdit* edit_;
    ProxyField field_;
    QWidget* decline_focus_;
    Stand stand_ = Stand::outside;
    // The operator came back into the field before its check ran.
    bool entered_while_leaving_ = false;
    // What he typed, and whether he left, before the question could show.
    std::optional<std::string> typed_while_asking_;
    bool left_while_asking_ = false;
    Lifetime life_;  // its questions' scope: their answers go nowhere once it is gone
};

}  // namespace tovi
