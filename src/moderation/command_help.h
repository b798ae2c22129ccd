#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "room/moderation_state.h"

namespace tovi {

// How a command is typed and what it answers, for the "About / Help" page.
struct CommandHelp {
    std::string_view syntax;   // "ban<sn>/"
    std::string_view example;  // "ban joe/"
    std::string_view answers;  // what the room hears and what changes
};

// One command as the help shows it, read from the table the engine runs.
struct CommandHelpEntry {
    std::string_view word;  // as the engine compares it: "ban", "help/"
    CommandHelp help;
    std::optional<Switch> feature;           // the switch that turns it off for everybody
    std::optional<OpPermission> permission;  // the box that withdraws it from an op
};

// The commands in the order their words are tried.
std::vector<CommandHelpEntry> command_help();

}  // namespace tovi
