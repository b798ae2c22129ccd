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
    bool recorded = false;  // the part it asked wrote the history's row itself
};

// One command being run: who asked, and the parts it may act on.
class Call {
public:
    Call(const ChatCommands::Parts& parts, const std::string& sender, std::string_view said,
         std::size_t op_index, Report& report)
        : parts_(parts), sender_(sender), said_(said), op_index_(op_index), report_(report) {}

    const ChatCommands::Parts& parts() const { return parts_; }
    const std::string& sender() const { return sender_; }  // as received, for the permission line
    std::string_view said() const { return said_; }  // the line as said, spaces and case kept
    std::size_t op_index() const { return op_index_; }
    Report& report() const { return report_; }
    void say(std::string line) const;
    // The name the command acted on, once resolved against a list or the room.
    void names(std::string name) const { report_.target = std::move(name); }

private:
    const ChatCommands::Parts& parts_;
    const std::string& sender_;
    std::string_view said_;
    std::size_t op_index_;
    Report& report_;
};

// The argument after the shared cut: lower case, without spaces (but check's,
// as said). time is tban's; mode, ab's and akw's after a comma ("ass,word").
struct Argument {
    std::string name;
    std::string time;
    std::optional<MatchMode> mode;
};

// How the argument is taken from the command text after the word.
enum class Cut {
    none,           // help: no argument and none of the shared checks
    before_slash,   // everything up to the first "/"
    wildcard,       // as before_slash; any "*" becomes one leading "*"
    name_and_time,  // tban: name "," minutes "/"
    bare,           // no argument, but the switch and the permission are checked
    as_said,        // check: the line as said after the word, up to the first "/"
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
    // ab and akw: a match mode may follow the argument after a comma, while the
    // entry checks are on (ModerationState::entry_checks).
    bool takes_mode = false;
    // check: a command only while the entry checks are on; otherwise its word is
    // ordinary chat, as it always was.
    bool with_entry_checks = false;
    // The "About / Help" page's entry, so that no command is without one.
    CommandHelp help{};
    // One of the room guard's: a command only while the guard is on.
    bool guard = false;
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
void check(const Call&, const Command&, const Argument&);
void warn(const Call&, const Command&, const Argument&);
void strikes(const Call&, const Command&, const Argument&);
void pardon(const Call&, const Command&, const Argument&);
void shield_off(const Call&, const Command&, const Argument&);

// The commands in the order their words are tried: the thirteen of old, check,
// then the room guard's four.
inline constexpr std::size_t kCommandCount = 18;
const std::array<Command, kCommandCount>& command_table();
// The row that quotes a line (check): its words are not said but asked about.
const Command& check_command();

// tban's time check: the refusal line, or nothing for a whole number of 1 to 800.
std::optional<std::string> time_refusal(std::string_view time);
// The minutes of a time that passed the check ("+05" is 5).
int time_minutes(std::string_view time);

}  // namespace tovi::commands
