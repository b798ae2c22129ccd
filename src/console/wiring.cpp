#include "console/wiring.h"

#include "console/list_model.h"
#include "console/text.h"

namespace tovi {

void on_press(Console& console, QAbstractButton* button, std::function<void(Engine&)> action) {
    QObject::connect(button, &QAbstractButton::clicked, button, [&console, action] {
        console.run([&console, action] { action(console.engine()); });
    });
}

void on_toggle(Console& console, QAbstractButton* box, std::function<void(Engine&, bool)> action) {
    QObject::connect(box, &QAbstractButton::clicked, box, [&console, action](bool checked) {
        console.run([&console, action, checked] { action(console.engine(), checked); });
    });
}

void on_choose(Console& console, QComboBox* combo,
               std::function<void(Engine&, std::size_t)> action) {
    QObject::connect(combo, &QComboBox::activated, combo, [&console, action](int index) {
        if (index < 0) return;
        console.run([&console, action, index] {
            action(console.engine(), static_cast<std::size_t>(index));
        });
    });
}

void on_text(Console& console, QLineEdit* edit,
             std::function<void(Engine&, const std::string&)> action) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [&console, action](const QString& text) {
        console.run([&console, action, value = bytes(text)] { action(console.engine(), value); });
    });
}

void on_pick(Console& console, CoreList* list,
             std::function<void(Engine&, std::optional<std::size_t>)> action) {
    QObject::connect(
        list, &CoreList::chosen, list, [&console, action](std::optional<std::size_t> index) {
            console.run([&console, action, index] { action(console.engine(), index); });
        });
}

}  // namespace tovi
