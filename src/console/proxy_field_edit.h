#pragma once

#include <QLineEdit>
#include <QObject>
#include <string>

#include "console/console.h"
#include "operator/proxy_fields.h"

namespace tovi {

// Wires a text field to its rules in ProxyFields: what is typed goes to the core,
// the numeric fields take only digits, entering a connection field may ask first
// and leaving a field checks it; a text set from outside the field (by an
// assistive tool) is asked about and checked at once. The questions and messages open after the
// focus event has been handled, never inside it, and are answered later; a refused value puts
// the focus back into the field at once and again when its message is dismissed, a declined
// warning moves it to `decline_focus`.
class ProxyFieldEdit : public QObject {
    Q_OBJECT
public:
    ProxyFieldEdit(Console& console, QLineEdit* edit, ProxyField field, QWidget* decline_focus);

    QLineEdit* edit() const { return edit_; }
    ProxyField field() const { return field_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool drops_key(const QString& text) const;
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
    bool check_pending_ = false;
};

}  // namespace tovi
