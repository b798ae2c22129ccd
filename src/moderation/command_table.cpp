// The chat commands' table: each command's word, checks, lines and action.

#include "moderation/command_table.h"

#include "policy/limits.h"

namespace tovi::commands {

namespace {

// Used by the rows whose min_length is 2, except ban, which words its own line with "two" spelt
// out. The ab row needs 3 characters and so has its own text as well. The limit stands in each row
// and again as a digit in this text, and nothing ties the two together: a change of min_length in
// a row needs a matching change here, or a text of that row's own when the other rows keep 2.
constexpr std::string_view kNameTooShort = "Screen name must be 2 or more chars long";
// "Under 25" is a max_length of 24 put the other way round. The rows that take a screen name share
// both the limit and this line, ab included, although its lower limit differs. Raising the limit
// to 30 in one row would mean a text saying "under 31" for that row alone, since this one is
// shared.
constexpr std::string_view kNameTooLong = "Screen name must be under 25 chars long";
// Shared by akw and rkw, whose max_length is 14. Their lines for a word that is too short are
// written in the rows themselves because the two differ in wording. Keeping the limits of the two
// rows equal matters for removal: the fragment given to rkw can then be as long as a word that akw
// lets in.
constexpr std::string_view kKeywordTooLong = "Keyword must be under 15 chars long";

// Read by eject through the row's eject pointer. With pause_before_backoff false, held_refusal
// tests the back-off first, so when both holds run the sender hears only backoff_line. The paused
// texts are joined around the seconds left with nothing put between them, which is why one ends
// and the other begins with a space: 12 seconds give "ban is currently paused, 12 seconds untill
// ban is unpaused". The immune texts are joined around the name in the same way. A successful ban
// says nothing from eject itself.
constexpr EjectRule kBan{
    .pause_before_backoff = false,
    .backoff_line = "Ban is disabled due to rate limit.",
    .paused_text = "ban is currently paused, ",
    .paused_closing = " seconds untill ban is unpaused",
    .immune_before = "ban failed, ",
    .immune_after = " is imm'd",
    .kind = EjectKind::ban,
};

// Here the ban pause is tested before the back-off, so with both running the sender hears the
// seconds left. The kind also makes eject check the time, after the holds and before it looks for
// the target: "tban nobody,900/" is answered about the 900, not about the missing name. The
// accepted range is 1 to 800, and "030" is taken as 30 minutes but repeated in the room as typed.
// This is the one kind that sends minutes other than 0 and has eject announce the result at once.
constexpr EjectRule kTimeBan{
    .pause_before_backoff = true,
    .backoff_line = "Time ban disabled due to rate limit",
    .paused_text = "Time ban is currently paused, ",
    .paused_closing = " seconds untill time ban is unpaused",
    .immune_before = "Time ban failed, ",
    .immune_after = " is imm",
    .kind = EjectKind::time_ban,
};

// Follows the ban's order, back-off first and then the pause. Since all three rules run through
// the same action, the kind is what tells the request that this is a kick; the texts have no say
// in what happens to the name. An immune joe gives "Kick failed, joe is imm'd", and no request is
// made. Like a ban it sends 0 minutes, and eject leaves the room unanswered when it succeeds.
constexpr EjectRule kKick{
    .pause_before_backoff = false,
    .backoff_line = "Kick is disabled due to rate limit.",
    .paused_text = "Kick is currently paused, ",
    .paused_closing = " seconds untill kick is unpaused",
    .immune_before = "Kick failed, ",
    .immune_after = " is imm'd",
    .kind = EjectKind::kick,
};

}  // namespace

// The row order is the order in which words are tried, and no word here begins with another. A row
// that uses eject must set .eject, because that action follows the pointer without a test; ab and
// akw set takes_mode because their action reads the argument's mode and falls back to anywhere.
// Fields left out keep their defaults, and those given must follow the order of declaration in
// Command. More rows than kCommandCount do not compile, but too few would leave default rows at
// the end, so the count changes with the table.
const std::array<Command, kCommandCount>& command_table() {
    static constexpr std::array<Command, kCommandCount> kTable{{
        {.word = "help/",
         .cut = Cut::none,
         .action = help,
         .help = {"help/", "help/",
                  "The list of commands; during a rate-limit back-off ban, tban and kick are "
                  "struck through."}},
        {.word = "op",
         .cut = Cut::before_slash,
         .feature = Switch::op,
         .permission = OpPermission::op,
         .empty_line = "You must enter a user to op",
         .disabled_line = "Op is currently disabled",
         .permission_text = " does not have permission to op",
         .min_length = 2,
         .too_short = kNameTooShort,
         .max_length = 24,
         .too_long = kNameTooLong,
         .action = op,
         .help = {"op<sn>/", "op joe/",
                  "Adds the name to the op list with the default permissions, spelt as the room "
                  "spells it when someone there matches: \"<sn> has been op'd\"."}},
        {.word = "deop",
         .cut = Cut::before_slash,
         .feature = Switch::deop,
         .permission = OpPermission::deop,
         .empty_line = "You must enter a user to deop",
         .disabled_line = "Deop is currently disabled",
         .permission_text = " does not have permission to deop",
         .min_length = 2,
         .too_short = kNameTooShort,
         .max_length = 24,
         .too_long = kNameTooLong,
         .action = deop,
         .help =
             {"deop<sn>/", "deop jo/",
              "Removes the first op whose name contains the fragment: \"<sn> has been deop'd\"."}},
        {.word = "ban",
         .cut = Cut::before_slash,
         .feature = Switch::ban,
         .permission = OpPermission::ban,
         .empty_line = "You must enter a user to ban",
         .disabled_line = "Ban is currently disabled",
         .permission_text = " does not have permission to ban",
         .min_length = 2,
         .too_short = "Screen name must be two or more chars long",
         .max_length = 24,
         .too_long = kNameTooLong,
         .action = eject,
         .eject = &kBan,
         .help = {"ban<sn>/", "ban joe/",
                  "Ejects the first person in the room whose name contains the fragment; once the "
                  "service confirms: \"<sn> has been banned. Ban no <n>\"."}},
        {.word = "unban",
         .cut = Cut::before_slash,
         .feature = Switch::unban,
         .permission = OpPermission::unban,
         .empty_line = "You must enter a user to unban",
         .disabled_line = "Unban is currently disabled",
         .permission_text = " does not have permission to unban",
         .min_length = 2,
         .too_short = kNameTooShort,
         .max_length = 24,
         .too_long = kNameTooLong,
         .action = unban,
         .help = {"unban<sn>/", "unban joe/",
                  "Lets back in the first banned name containing the fragment: \"<sn> has been "
                  "unbanned\"."}},
        {.word = "imm",
         .cut = Cut::before_slash,
         .feature = Switch::imm,
         .permission = OpPermission::imm,
         .empty_line = "You must enter a user to immune",
         .disabled_line = "Imm is currently disabled",
         .permission_text = " does not have permission to imm",
         .min_length = 2,
         .too_short = kNameTooShort,
         .max_length = 24,
         .too_long = kNameTooLong,
         .action = imm,
         .help = {"imm<sn>/", "imm joe/",
                  "Puts the name on the immune list; immune names are never ejected: \"<sn> has "
                  "been immuned to ban\"."}},
        {.word = "unimm",
         .cut = Cut::before_slash,
         .feature = Switch::unimm,
         .permission = OpPermission::unimm,
         .empty_line = "You must enter a user to unimm",
         .disabled_line = "Unimm is currently disabled",
         .permission_text = " does not have permission to unimm",
         .min_length = 2,
         .too_short = kNameTooShort,
         .max_length = 24,
         .too_long = kNameTooLong,
         .action = unimm,
         .help = {"unimm<sn>/", "unimm joe/",
                  "Takes the first immune name containing the fragment off the list: \"<sn> has "
                  "been deimmuned to ban\"."}},
        {.word = "tban",
         .cut = Cut::name_and_time,
         .feature = Switch::timeban,
         .permission = OpPermission::tban,
         .empty_line = "Error must be in the format screenname,time",
         .disabled_line = "Time ban is currently disabled",
         .permission_text = " does not have permission to time ban",
         .min_length = 2,
         .too_short = kNameTooShort,
         .max_length = 24,
         .too_long = kNameTooLong,
         .action = eject,
         .eject = &kTimeBan,
         .help = {"tban<sn>,<minutes>/", "tban joe,30/",
                  "Ejects for 1 to 800 minutes, lifted by itself when they have run: \"<sn> now "
                  "banned for <minutes> mins\"."}},
        {.word = "kick",
         .cut = Cut::before_slash,
         .feature = Switch::kick,
         .permission = OpPermission::kick,
         .empty_line = "You must enter a user to kick",
         .disabled_line = "Kick is currently disabled",
         .permission_text = " does not have permission to kick",
         .min_length = 2,
         .too_short = kNameTooShort,
         .max_length = 24,
         .too_long = kNameTooLong,
         .action = eject,
         .eject = &kKick,
         .help = {"kick<sn>/", "kick joe/",
                  "Ejects and lets back in at once; once the service confirms: \"<sn> has been "
                  "kicked\"."}},
        {.word = "ab",
         .cut = Cut::wildcard,
         .feature = Switch::abadd,
         .permission = OpPermission::abadd,
         .empty_line = "You must enter a user to ab",
         .disabled_line = "Autoban add is currently disabled",
         .permission_text = " does not have permission to ab",
         .min_length = 3,
         .too_short = "Screen name must be 3 or more chars long",
         .max_length = 24,
         .too_long = kNameTooLong,
         .action = ab,
         .takes_mode = true,
         .help = {"ab<sn>/", "ab *spam/",
                  "Adds the name to the auto-ban list (with a \"*\" it matches every name that "
                  "contains the rest); it acts when the name next joins or speaks: \"<sn> added "
                  "to auto ban\". With the entry checks on, a match mode may follow a comma "
                  "(ab bob,start/: any, word, start or end), and an entry that would hit more "
                  "than a quarter of the room is refused."}},
        {.word = "ub",
         .cut = Cut::before_slash,
         .feature = Switch::abremove,
         .permission = OpPermission::abremove,
         .empty_line = "You must enter a user to to remove from auto ban",
         .disabled_line = "Autoban remove is currently disabled",
         .permission_text = " does not have permission to ub",
         .min_length = 2,
         .too_short = kNameTooShort,
         .max_length = 24,
         .too_long = kNameTooLong,
         .action = ub,
         .help = {"ub<sn>/", "ub spam/",
                  "Removes the first auto-ban entry containing the fragment: \"<sn> has been "
                  "removed from auto ban\"."}},
        {.word = "akw",
         .cut = Cut::before_slash,
         .feature = Switch::addword,
         .permission = OpPermission::akw,
         .empty_line = "You must enter a word to add",
         .disabled_line = "Add word is currently disabled",
         .permission_text = " does not have permission to add words",
         .min_length = 3,
         .too_short = "Keyword must be 3 or more chars long",
         .max_length = 14,
         .too_long = kKeywordTooLong,
         .action = akw,
         .takes_mode = true,
         .help = {"akw<word>/", "akw badword/",
                  "Adds the word to the word-ban list; whoever says it is ejected: \"<word> added "
                  "to word ban\". With the entry checks on, a match mode may follow a comma "
                  "(akw ass,word/): any (anywhere in the line), word (a whole word), start or "
                  "end (of a word)."}},
        {.word = "rkw",
         .cut = Cut::before_slash,
         .feature = Switch::removeword,
         .permission = OpPermission::rkw,
         .empty_line = "You must enter a word to to remove from word ban list",
         .disabled_line = "Remove word is currently disabled",
         .permission_text = " does not have permission to remove words",
         .min_length = 3,
         .too_short = "Keyword name must be 3 or more chars long",
         .max_length = 14,
         .too_long = kKeywordTooLong,
         .action = rkw,
         .help = {"rkw<word>/", "rkw badw/",
                  "Removes the first banned word containing the fragment: \"<word> has been "
                  "removed from word ban\"."}},
        // Asks and changes nothing, so it goes with the right to add words, whose
        // list it mostly tests, rather than a thirteenth box in every op's line of
        // the settings file. A command only while the entry checks are on.
        {.word = "check",
         .cut = Cut::as_said,
         .feature = Switch::addword,
         .permission = OpPermission::akw,
         .empty_line = "You must enter a name or a line to check",
         .disabled_line = "Check is currently disabled",
         .permission_text = " does not have permission to check",
         .min_length = 0,
         .max_length = limits::kMaxChatText,
         .action = check,
         .with_entry_checks = true,
         .help = {"check<text>/", "check what a classic/",
                  "Says which auto-ban entry would hit the text as a name and which banned word "
                  "would hit it as a line, with its mode and whether the list folds, or "
                  "\"nothing would act\"; the line is not held against its speaker. Only with "
                  "the entry checks on (\"AutoBan / Imm\")."}},
        {.word = "warn",
         .cut = Cut::before_slash,
         .feature = Switch::warn,
         .permission = OpPermission::warn,
         .empty_line = "You must enter a user to warn",
         .disabled_line = "Warn is currently disabled",
         .permission_text = " does not have permission to warn",
         .min_length = 2,
         .too_short = kNameTooShort,
         .max_length = 24,
         .too_long = kNameTooLong,
         .action = warn,
         .help = {"warn<sn>/", "warn joe/",
                  "Room guard: warns the first person in the room whose name contains the "
                  "fragment and adds a point to his count, but never ejects: \"<sn>, this is a "
                  "warning from <op> (<points>/<first eject>)\"."},
         .guard = true},
        {.word = "strikes",
         .cut = Cut::before_slash,
         .feature = Switch::strikes,
         .permission = OpPermission::strikes,
         .empty_line = "You must enter a user to look up",
         .disabled_line = "Strikes is currently disabled",
         .permission_text = " does not have permission to look up strikes",
         .min_length = 2,
         .too_short = kNameTooShort,
         .max_length = 24,
         .too_long = kNameTooLong,
         .action = strikes,
         .help = {"strikes<sn>/", "strikes joe/",
                  "Room guard: the points of the first person in the room (or else with points) "
                  "whose name contains the fragment, and what his next hit does: \"<sn> has 2 "
                  "points; next: time ban, 10 min\"."},
         .guard = true},
        {.word = "pardon",
         .cut = Cut::before_slash,
         .feature = Switch::pardon,
         .permission = OpPermission::pardon,
         .empty_line = "You must enter a user to pardon",
         .disabled_line = "Pardon is currently disabled",
         .permission_text = " does not have permission to pardon",
         .min_length = 2,
         .too_short = kNameTooShort,
         .max_length = 24,
         .too_long = kNameTooLong,
         .action = pardon,
         .help = {"pardon<sn>/", "pardon joe/",
                  "Room guard: forgets the points of the first person in the room (or else with "
                  "points) whose name contains the fragment: \"<sn> has been pardoned\"."},
         .guard = true},
        {.word = "shieldoff",
         .cut = Cut::bare,
         .feature = Switch::shield,
         .permission = OpPermission::shield,
         .disabled_line = "Shield off is currently disabled",
         .permission_text = " does not have permission to turn the shield off",
         .action = shield_off,
         .help = {"shieldoff/", "shield off/",
                  "Room guard: turns the wave shield off before its time: \"Room guard: wave "
                  "shield off\"."},
         .guard = true},
    }};
    // The table is a static constant, so each call returns the same object, and a reference or
    // pointer to a row can be kept for the life of the program. It is built at compile time, which
    // lets the initialiser of another static call this function. That also requires constant
    // addresses in the rows: the eject rules can be pointed to because they stand at namespace
    // scope and not in a local variable.
    return kTable;
}

// Finds the row by its way of cutting the argument and not by its word, so renaming the command
// leaves this working. In return, Cut::as_said has to stay with one row: if an earlier row took it
// too, that row would be returned here in place of check.
const Command& check_command() {
    // The search runs once, on the first call, and the language makes other threads wait for it to
    // finish. The written return type matters: without it the lambda would return a Command by
    // value, and the reference would hold a private copy whose address is not that of the table's
    // row.
    static const Command& check = [] () -> const Command& {
        // The loop variable has to be a reference as well. Were it a copy, the return below would
        // hand out a reference to a local that ends with the loop.
        for (const Command& c : command_table()) {
            // With the present order this matches at the fourteenth row, after the thirteen from
            // help/ to rkw; the guard's four rows are not reached.
            if (c.cut == Cut::as_said) return c;
        }
        // Reached only if no row cuts its argument as said; the caller would then get the help/
        // row, as a reference must name some command. Removing check from the table therefore
        // means removing this function's callers too, since no error would show.
        return command_table().front();  // the table has it
    }();
    return check;
}

}  // namespace tovi::commands
