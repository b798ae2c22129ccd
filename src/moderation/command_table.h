#pragma once

// The chat commands as data. Each row holds what the shared checks need (the
// word, the switch, the permission, the refusal lines and the length limits) and
// the command's own action; the rows are in command_table.cpp, and commands.cpp
// runs the checks once for all of them.
// Internal to the moderation module.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "moderation/command_help.h"
#include "moderation/commands.h"
#include "room/eject.h"
#include "room/moderation_state.h"

namespace tovi::commands {

// What a command did, for the history: whom it named, what it said, whether it
// sent an eject.
struct Report {
    std::string target;
    std::string time;  // tban's minutes as typed
    std::string said;
    bool sent_eject = false;
};

// One command being run: who asked, and the parts it may act on.
class Call {
public:
    Call(const ChatCommands::Parts& parts, const std::string& sender, std::size_t op_index,
         Report& report)
        : parts_(parts), sender_(sender), op_index_(op_index), report_(report) {}

    const ChatCommands::Parts& parts() const { return parts_; }
    const std::string& sender() const { return sender_; }  // as received, for the permission line
    std::size_t op_index() const { return op_index_; }
    Report& report() const { return report_; }
    void say(std::string line) const;
    // The name the command acted on, once resolved against a list or the room.
    void names(std::string name) const { report_.target = std::move(name); }

private:
    const ChatCommands::Parts& parts_;
    const std::string& sender_;
    std::size_t op_index_;
    Report& report_;
};

// The argument after the shared cut: lower case, without spaces. time is tban's.
struct Argument {
    std::string name;
    std::string time;
};

// How the argument is taken from the command text after the word.
enum class Cut {
    none,           // help: no argument and none of the shared checks
    before_slash,   // everything up to the first "/"
    wildcard,       // as before_slash; any "*" becomes one leading "*"
    name_and_time,  // tban: name "," minutes "/"
};

// The texts and the order of the two pause checks of an ejecting command.
struct EjectRule {
    bool pause_before_backoff;
    std::string_view backoff_line;
    std::string_view paused_text;
    std::string_view paused_closing;
    std::string_view immune_before;
    std::string_view immune_after;
    EjectKind kind;
};

struct Command;
using Action = void (*)(const Call&, const Command&, const Argument&);

struct Command {
    std::string_view word;
    Cut cut;
    // The rest is read by the shared checks only, so help leaves it empty.
    Switch feature{};
    OpPermission permission{};
    std::string_view empty_line{};
    std::string_view disabled_line{};
    std::string_view permission_text{};  // after the sender's name
    std::size_t min_length = 0;
    std::string_view too_short{};
    std::size_t max_length = 0;
    std::string_view too_long{};
    Action action = nullptr;
    const EjectRule* eject = nullptr;
    // The "About / Help" page's entry, so that no command is without one.
    CommandHelp help{};
};

// The actions, one per command but the three ejecting ones, which share one.
void help(const Call&, const Command&, const Argument&);
void op(const Call&, const Command&, const Argument&);
void deop(const Call&, const Command&, const Argument&);
void imm(const Call&, const Command&, const Argument&);
void unimm(const Call&, const Command&, const Argument&);
void eject(const Call&, const Command&, const Argument&);
void unban(const Call&, const Command&, const Argument&);
void ab(const Call&, const Command&, const Argument&);
void ub(const Call&, const Command&, const Argument&);
void akw(const Call&, const Command&, const Argument&);
void rkw(const Call&, const Command&, const Argument&);

// The thirteen commands in the order their words are tried.
const std::array<Command, 13>& command_table();

// tban's time check: the refusal line, or nothing for a whole number of 1 to 800.
std::optional<std::string> time_refusal(std::string_view time);
// The minutes of a time that passed the check ("+05" is 5).
int time_minutes(std::string_view time);

}  // namespace tovi::commands
