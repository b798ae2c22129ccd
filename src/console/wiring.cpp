#include "console/wiring.h"

#include <QTimer>
#include <memory>
#include <utility>

#include "console/list_model.h"
#include "console/text.h"
#include "engine/engine.h"

namespace tovi {

void on_press(Console& console, QAbstractButton* button, std::function<void(Panels&)> action) {
    QObject::connect(button, &QAbstractButton::clicked, button, [&console, action] {
        console.run([&console, action] { action(console.panels()); });
    });
}

void on_toggle(Console& console, QAbstractButton* box, std::function<void(Panels&, bool)> action) {
    // toggled, not clicked: an assistive tool's Toggle sets the state without a click.
    QObject::connect(box, &QAbstractButton::toggled, box, [&console, action](bool checked) {
        console.run([&console, action, checked] { action(console.panels(), checked); });
    });
}

void on_choose(Console& console, QComboBox* combo,
               std::function<void(Panels&, std::size_t)> action) {
    auto handle = [&console, action](int index) {
        if (index < 0) return;
        console.run([&console, action, index] {
            action(console.panels(), static_cast<std::size_t>(index));
        });
    };
    // The mouse and the keys report a change twice, as a new current entry and
    // then as activated: handled once. Activated alone is the current entry
    // chosen again; a new current entry alone was set outright (by a tool).
    auto just_changed = std::make_shared<int>(-1);
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                     [combo, handle, just_changed](int index) {
                         *just_changed = index;
                         QTimer::singleShot(0, combo, [just_changed] { *just_changed = -1; });
                         handle(index);
                     });
    QObject::connect(combo, &QComboBox::activated, combo, [handle, just_changed](int index) {
        if (std::exchange(*just_changed, -1) == index) return;
        handle(index);
    });
}

void on_text(Console& console, QLineEdit* edit,
             std::function<void(Panels&, const std::string&)> action) {
    QObject::connect(edit, &QLineEdit::textChanged, edit, [&console, action](const QString& text) {
        console.run([&console, action, value = bytes(text)] { action(console.panels(), value); });
    });
}

void on_number(Console& console, QSpinBox* spin, std::function<void(Panels&, int)> action) {
    QObject::connect(spin, &QSpinBox::valueChanged, spin, [&console, action](int value) {
        console.run([&console, action, value] { action(console.panels(), value); });
    });
}

void on_pick(Console& console, CoreList* list,
             std::function<void(Panels&, std::optional<std::size_t>)> action) {
    QObject::connect(
        list, &CoreList::chosen, list, [&console, action](std::optional<std::size_t> index) {
            console.run([&console, action, index] { action(console.panels(), index); });
        });
}

}  // namespace tovi
