#include "moderation/commands.h"

#include "moderation/command_table.h"
#include "protocol/requests.h"
#include "room/auto_ban.h"
#include "room/ban_pause.h"
#include "room/chat_lines.h"
#include "room/moderation_state.h"
#include "room/room_options.h"
#include "room/room_view.h"

namespace tovi {

namespace commands {

namespace {

constexpr std::string_view kNameTooShort = "Screen name must be 2 or more chars long";
constexpr std::string_view kNameTooLong = "Screen name must be under 25 chars long";
constexpr std::string_view kKeywordTooLong = "Keyword must be under 15 chars long";

constexpr EjectRule kBan{
    .pause_before_backoff = false,
    .backoff_line = "Ban is disabled due to rate limit.",
    .paused_text = "ban is currently paused, ",
    .paused_closing = " seconds untill ban is unpaused",
    .immune_before = "ban failed, ",
    .immune_after = " is imm'd",
    .kind = EjectKind::ban,
};

constexpr EjectRule kTimeBan{
    .pause_before_backoff = true,
    .backoff_line = "Time ban disabled due to rate limit",
    .paused_text = "Time ban is currently paused, ",
    .paused_closing = " seconds untill time ban is unpaused",
    .immune_before = "Time ban failed, ",
    .immune_after = " is imm",
    .kind = EjectKind::time_ban,
};

constexpr EjectRule kKick{
    .pause_before_backoff = false,
    .backoff_line = "Kick is disabled due to rate limit.",
    .paused_text = "Kick is currently paused, ",
    .paused_closing = " seconds untill kick is unpaused",
    .immune_before = "Kick failed, ",
    .immune_after = " is imm'd",
    .kind = EjectKind::kick,
};

// Everything after the word, cut into the argument; nothing when a tban line is
// not "name,minutes/" (its refusal is the line that shows the format).
std::optional<Argument> cut_argument(Cut cut, std::string_view rest) {
    const std::size_t slash = rest.find('/');
    switch (cut) {
        case Cut::none:
            return Argument{};
        case Cut::before_slash:
            return Argument{std::string(rest.substr(0, slash)), {}};
        case Cut::wildcard: {
            const std::string_view typed = rest.substr(0, slash);
            if (typed.find('*') == std::string_view::npos) return Argument{std::string(typed), {}};
            std::string name = "*";
            for (char c : typed) {
                if (c != '*') name.push_back(c);
            }
            return Argument{std::move(name), {}};
        }
        case Cut::name_and_time: {
            const std::size_t comma = rest.find(',');
            // The time runs from the comma to the "/" after it; a "/" standing before
            // the comma leaves no time to cut.
            if (comma == std::string_view::npos || slash == std::string_view::npos ||
                slash < comma) {
                return std::nullopt;
            }
            std::string time(rest.substr(comma + 1, slash - comma - 1));
            // A ban of no minutes would never run out.
            if (time.empty()) return std::nullopt;
            return Argument{std::string(rest.substr(0, comma)), std::move(time)};
        }
    }
    return std::nullopt;
}

// The checks every command but help shares, in their order; the first that fails
// is the command's one answer.
void run(const Call& call, const Command& c, std::string_view rest) {
    const auto arg = cut_argument(c.cut, rest);
    if (c.cut == Cut::none) {
        c.action(call, c, *arg);
        return;
    }
    if (arg) {
        call.report.target = arg->name;
        call.report.time = arg->time;
    }
    const ModerationState& m = call.parts.moderation;
    if (!arg || arg->name.empty()) {
        call.say(std::string(c.empty_line));
    } else if (m.disabled(c.feature)) {
        call.say(std::string(c.disabled_line));
    } else if (m.permission_withdrawn(call.op_index, c.permission)) {
        call.say(call.sender + std::string(c.permission_text));
    } else if (arg->name.size() < c.min_length) {
        call.say(std::string(c.too_short));
    } else if (arg->name.size() > c.max_length) {
        call.say(std::string(c.too_long));
    } else {
        c.action(call, c, *arg);
    }
}

}  // namespace

void Call::say(std::string line) const {
    report.said = line;
    parts.chat.queue_chat_line(std::move(line));
}

const std::array<Command, 13>& command_table() {
    static constexpr std::array<Command, 13> kTable{{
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
         .help = {"ab<sn>/", "ab *spam/",
                  "Adds the name to the auto-ban list (with a \"*\" it matches every name that "
                  "contains the rest); it acts when the name next joins or speaks: \"<sn> added "
                  "to auto ban\"."}},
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
         .help = {"akw<word>/", "akw badword/",
                  "Adds the word to the word-ban list; whoever says it is ejected: \"<word> added "
                  "to word ban\"."}},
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
    }};
    return kTable;
}

}  // namespace commands

std::vector<CommandHelpEntry> command_help() {
    std::vector<CommandHelpEntry> out;
    for (const commands::Command& c : commands::command_table()) {
        CommandHelpEntry e{c.word, c.help, std::nullopt, std::nullopt};
        if (c.cut != commands::Cut::none) {
            e.feature = c.feature;
            e.permission = c.permission;
        }
        out.push_back(e);
    }
    return out;
}

void ChatCommands::handle_chat_line(const std::string& sender, const std::string& line) {
    std::string text;
    text.reserve(line.size());
    for (char c : line) {
        if (c != '\0') text.push_back(c);
    }
    if (p_.room.Chk_showchattext) p_.room.append(sender + ": " + text + "\r\n");
    ModerationState& m = p_.moderation;
    if (!m.engine_enabled) return;
    // A speaker with nothing to compare his name by is nobody: no op, and no eject
    // of an empty name that would only start a pause.
    if (screen_name_key(sender).empty()) return;

    const bool held = p_.pause.holds_ejects();
    const auto op_index = m.find_op(sender);
    if (!op_index) {
        if (!held) enforce(sender, text);
        return;
    }
    const std::string command_text = screen_name_key(text);
    if (!held && enforce(sender, command_text)) return;
    if (command_text.find('/') == std::string::npos) return;
    dispatch(sender, *op_index, command_text);
}

bool ChatCommands::enforce(const std::string& speaker, std::string_view text) {
    ModerationState& m = p_.moderation;
    if (m.is_immune(speaker)) return false;
    if (auto_ban_may_eject(m, p_.pause, speaker)) {
        schedule_auto_ban(m, p_.timers, speaker);
        return true;
    }
    if (m.disabled(Switch::wordban)) return false;
    const auto word = m.word_ban_match(text);
    if (!word) return false;
    std::string line = speaker + " will be banned for using the word: " + *word;
    // The history keeps the word and the name, never the line that was said.
    events_->moderated(
        {.who = "word ban", .what = "eject sent", .target = speaker, .outcome = line});
    p_.chat.queue_chat_line(std::move(line));
    p_.requests.send_eject(speaker, {.kind = EjectKind::word_ban, .asked_by = "word ban"});
    return true;
}

void ChatCommands::dispatch(const std::string& sender, std::size_t op_index,
                            std::string_view command_text) {
    for (const commands::Command& c : commands::command_table()) {
        if (!command_text.starts_with(c.word)) continue;
        commands::Report report;
        const commands::Call call{p_, sender, op_index, report};
        commands::run(call, c, command_text.substr(c.word.size()));
        // help asks nothing of anybody: not a moderation event.
        if (c.cut == commands::Cut::none) return;
        std::string what = c.cut == commands::Cut::name_and_time ? "time ban" : std::string(c.word);
        if (!report.time.empty()) what += ", " + report.time + " min";
        if (report.said.empty() && report.sent_eject) report.said = "eject sent";
        events_->moderated(
            {.who = sender, .what = what, .target = report.target, .outcome = report.said});
        return;
    }
}

}  // namespace tovi
