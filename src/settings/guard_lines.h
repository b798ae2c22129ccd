#pragma once

// The room guard's lines of a settings file. Internal to the settings module.
//
// They come after every other line, and only when the guard is set otherwise
// than a new install has it (its rules, its switch, its commands' switches, their
// defaults and every op's permissions for them): a file saved by a program whose
// guard was never touched is a file of the format from before the guard, byte for
// byte, and such a file loads as it always has: the guard as a new install has
// it. Each is a line of its own; a line that is there sets all that it names, so
// a saved file loads back to what was saved.
//
//   "guard:1"                                   the guard on
//   "guardflood:1:0:0:1:ladder:6:10"            on, watch, ops too, points, action,
//   "guardrepeat:1:0:0:1:ladder:3:90:30"        then the rule's numbers in the
//   "guardcaps:1:0:0:1:ladder:10:70"            order of threshold_table()
//   "guardlong:1:0:0:1:ladder:300:20"
//   "guardwave:1:0:0:1:ladder:4:5:60:16"
//   "guardladder:warn:warn:tban10:ban"
//   "guardexpiry:24"                            hours
//   "guardwordban:0"                            points
//   "guardshield:1:10:tban60"                   on, minutes, the eject
//   "d_warn:False" ... "d_shield:False"         the defaults for new ops
//   "g_warn:0" ... "g_shield:0"                 the commands' switches
//   "guardop:Joe:False:False:False:False"       one per op, in the order of the op
//                                               lines: warn, strikes, pardon, shield
//
// A value that does not read is refused, the rest of its line and of the file
// still taken, and the operator is told which field it was.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "settings/configuration.h"
#include "settings/items.h"
#include "settings/settings_file.h"

namespace tovi::settings {

// One line as its key and its values.
struct Line {
    std::string key;
    std::vector<std::string> values;
};

bool guard_written(const Configuration& c);
// The guard's lines for the file, in order; none when guard_written says so.
std::vector<Line> guard_lines(const Configuration& c);
bool is_guard_key(std::string_view key);

// What a load keeps while it reads the guard's lines.
struct GuardLoad {
    std::size_t first_op = 0;  // the first op this load appended
    std::size_t ops_read = 0;  // guardop lines read so far
};

// The guard as a new install has it, what a reset or a file without its lines
// gives: off, its rules as they come, its commands' switches unchecked and their
// defaults allowed (each change said as a click on it says it).
void guard_as_a_new_install(const SettingsTargets& t);

// One guard line; `fields` stands at its first value. What does not read is
// refused by its field's name.
void read_guard_line(std::string_view key, Fields& fields, const SettingsTargets& t,
                     GuardLoad& load, Refusals& refusals);

}  // namespace tovi::settings
