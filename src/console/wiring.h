#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "console/console.h"

namespace tovi {

class CoreList;

// What an operator's change of a control does in the core. Each call runs as one
// event of the window (Console::run) and is handed the core; pages lay out their
// controls and then name here what each one does, and nothing else connects a
// control to the core.
void on_press(Console& console, QAbstractButton* button, std::function<void(Engine&)> action);
void on_toggle(Console& console, QAbstractButton* box, std::function<void(Engine&, bool)> action);
void on_choose(Console& console, QComboBox* combo,
               std::function<void(Engine&, std::size_t)> action);
void on_text(Console& console, QLineEdit* edit,
             std::function<void(Engine&, const std::string&)> action);
void on_pick(Console& console, CoreList* list,
             std::function<void(Engine&, std::optional<std::size_t>)> action);

}  // namespace tovi
