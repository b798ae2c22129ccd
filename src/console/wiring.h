#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "console/console.h"

namespace tovi {

class CoreList;

// What an operator's change of a control does in the core. Each call runs as one
// event of the window (Console::run) and is handed the pages' panels; pages lay out their
// controls and then name here what each one does, and nothing else connects a
// control to the core.
//
// A control reports a change of its state, not the gesture that made it: a
// mouse click, a key (Space, Enter, the arrows in a group), an assistive
// tool's action (Press, Toggle) or its text interface all end in the same
// handling. A refresh from the core (widgets.h, CoreList::show_selection) keeps
// the control quiet, so the core never hears back what it set.
void on_press(Console& console, QAbstractButton* button, std::function<void(Panels&)> action);
// A check box or an option: the state it has taken.
void on_toggle(Console& console, QAbstractButton* box, std::function<void(Panels&, bool)> action);
// A drop-down list: the entry now current, also when the same entry is chosen again.
void on_choose(Console& console, QComboBox* combo,
               std::function<void(Panels&, std::size_t)> action);
// A text field: its whole text after each change.
void on_text(Console& console, QLineEdit* edit,
             std::function<void(Panels&, const std::string&)> action);
// A number field: its value once it is set (an arrow, Enter or leaving the field;
// the field is not to report each digit typed, see QSpinBox::setKeyboardTracking).
void on_number(Console& console, QSpinBox* spin, std::function<void(Panels&, int)> action);
void on_pick(Console& console, CoreList* list,
             std::function<void(Panels&, std::optional<std::size_t>)> action);

}  // namespace tovi
