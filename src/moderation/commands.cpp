#include "moderation/commands.h"

#include "guard/guard.h"
#include "moderation/command_table.h"
#include "protocol/requests.h"
#include "room/auto_ban.h"
#include "room/ban_pause.h"
#include "room/chat_lines.h"
#include "room/eject_queue.h"
#include "room/moderation_state.h"
#include "room/room_options.h"
#include "room/room_view.h"

namespace tovi {

namespace commands {

namespace {

// The line as said after the command's word (its letters, spaces between them
// skipped), up to the first "/", without the spaces around it.
std::string as_said_after(std::string_view said, std::string_view word) {
    std::size_t at = 0;
    for (std::size_t letters = 0; at < said.size() && letters < word.size(); ++at) {
        if (said[at] != ' ') ++letters;
    }
    std::string_view rest = said.substr(at);
    rest = rest.substr(0, rest.find('/'));
    const std::size_t first = rest.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(rest.substr(first, rest.find_last_not_of(' ') - first + 1));
}

// A mode after the last comma ("ass,word"): taken off the argument when it names
// one; otherwise the comma is part of the entry, as it always was.
void cut_mode(Argument& arg) {
    const std::size_t comma = arg.name.rfind(',');
    if (comma == std::string::npos) return;
    const auto mode = mode_named(std::string_view(arg.name).substr(comma + 1));
    if (!mode) return;
    arg.mode = mode;
    arg.name.resize(comma);
}

// Everything after the word, cut into the argument; nothing when a tban line is
// not "name,minutes/" (its refusal is the line that shows the format).
std::optional<Argument> cut_argument(const Call& call, const Command& c, std::string_view rest) {
    const std::size_t slash = rest.find('/');
    switch (c.cut) {
        case Cut::none:
        case Cut::bare:
            return Argument{};
        case Cut::as_said:
            return Argument{as_said_after(call.said(), c.word), {}, {}};
        case Cut::before_slash:
            return Argument{std::string(rest.substr(0, slash)), {}, {}};
        case Cut::wildcard: {
            const std::string_view typed = rest.substr(0, slash);
            if (typed.find('*') == std::string_view::npos)
                return Argument{std::string(typed), {}, {}};
            std::string name = "*";
            for (char ch : typed) {
                if (ch != '*') name.push_back(ch);
            }
            return Argument{std::move(name), {}, {}};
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
            return Argument{std::string(rest.substr(0, comma)), std::move(time), {}};
        }
    }
    return std::nullopt;
}

// The checks every command but help shares, in their order; the first that fails
// is the command's one answer.
void run(const Call& call, const Command& c, std::string_view rest) {
    auto arg = cut_argument(call, c, rest);
    if (arg && c.takes_mode && call.parts().moderation.entry_checks()) cut_mode(*arg);
    if (c.cut == Cut::none) {
        c.action(call, c, *arg);
        return;
    }
    if (arg) {
        call.report().target = arg->name;
        call.report().time = arg->time;
    }
    const ModerationState& m = call.parts().moderation;
    if (c.cut == Cut::bare) {
        if (m.disabled(c.feature)) {
            call.say(std::string(c.disabled_line));
        } else if (m.permission_withdrawn(call.op_index(), c.permission)) {
            call.say(call.sender() + std::string(c.permission_text));
        } else {
            c.action(call, c, *arg);
        }
        return;
    }
    if (!arg || arg->name.empty()) {
        call.say(std::string(c.empty_line));
    } else if (m.disabled(c.feature)) {
        call.say(std::string(c.disabled_line));
    } else if (m.permission_withdrawn(call.op_index(), c.permission)) {
        call.say(call.sender() + std::string(c.permission_text));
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
    report_.said = line;
    parts_.chat.queue_chat_line(std::move(line));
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
    if (p_.room.shows_chat_text()) p_.room.append(sender + ": " + text + "\r\n");
    ModerationState& m = p_.moderation;
    if (!m.engine_enabled()) return;
    // A speaker with nothing to compare his name by is nobody: no op, and no eject
    // of an empty name that would only start a pause.
    if (screen_name_key(sender).empty()) return;

    // Nothing is enforced while an eject could not be acted on (the pause holds it
    // and the eject queue is off).
    const bool held = !p_.ejects.accepts();
    const auto op_index = m.find_op(sender);
    if (!op_index) {
        if (!held && enforce(sender, text)) return;
        p_.guard.chat_line(sender, text);
        return;
    }
    const std::string command_text = screen_name_key(text);
    // The line as said, not the command text: the word modes need the spaces
    // between words, and "anywhere" reads a line with its spaces removed either way.
    if (!held && enforce(sender, text, !quotes(*op_index, command_text))) return;
    if (command_text.find('/') != std::string::npos &&
        dispatch(sender, *op_index, command_text, text))
        return;
    p_.guard.chat_line(sender, text);
}

bool ChatCommands::quotes(std::size_t op_index, std::string_view command_text) const {
    const commands::Command& c = commands::check_command();
    const ModerationState& m = p_.moderation;
    return m.entry_checks() && command_text.starts_with(c.word) &&
           command_text.find('/') != std::string_view::npos && !m.disabled(c.feature) &&
           !m.permission_withdrawn(op_index, c.permission);
}

bool ChatCommands::enforce(const std::string& speaker, std::string_view text, bool words) {
    ModerationState& m = p_.moderation;
    if (m.is_immune(speaker)) return false;
    if (auto_ban_may_eject(m, p_.ejects, speaker)) {
        schedule_auto_ban(m, p_.timers, p_.ejects, *events_, speaker);
        return true;
    }
    if (!words || m.disabled(Switch::wordban)) return false;
    const auto word = m.word_ban_match(text);
    if (!word) return false;
    const auto outcome = p_.ejects.request_eject(
        speaker, {.kind = EjectKind::word_ban, .asked_by = "word ban"}, EjectPriority::word_ban);
    std::string_view what;
    switch (outcome) {
        case EjectQueue::Outcome::sent:
            what = "eject sent";
            break;
        case EjectQueue::Outcome::queued:
            what = "eject queued";
            break;
        case EjectQueue::Outcome::refused:
            what = "eject refused: the eject queue is full";
            break;
        case EjectQueue::Outcome::already_waiting:
            // Said once: his later lines only find him waiting.
            return true;
        case EjectQueue::Outcome::let_go:
        case EjectQueue::Outcome::unsendable:
            return false;
    }
    std::string line = speaker + " will be banned for using the word: " + *word;
    // The history keeps the word and the name, never the line that was said.
    events_->moderated({.who = "word ban", .what = what, .target = speaker, .outcome = line});
    if (outcome != EjectQueue::Outcome::refused) p_.chat.queue_chat_line(std::move(line));
    // The guard counts the word ban's eject too, when the owner wants it to.
    if (outcome != EjectQueue::Outcome::refused) p_.guard.word_ban_eject(speaker);
    return true;
}

bool ChatCommands::dispatch(const std::string& sender, std::size_t op_index,
                            std::string_view command_text, std::string_view said) {
    const bool guard_on = p_.guard.settings().enabled;
    for (const commands::Command& c : commands::command_table()) {
        if (c.with_entry_checks && !p_.moderation.entry_checks()) continue;
        // While the guard is off its words are no commands: such a line is chat, as before.
        if (c.guard && !guard_on) continue;
        if (!command_text.starts_with(c.word)) continue;
        commands::Report report;
        const commands::Call call{p_, sender, said, op_index, report};
        commands::run(call, c, command_text.substr(c.word.size()));
        // help and check ask nothing of anybody: no moderation event.
        if (c.cut == commands::Cut::none || c.cut == commands::Cut::as_said || report.recorded)
            return true;
        std::string what = c.cut == commands::Cut::name_and_time ? "time ban" : std::string(c.word);
        if (!report.time.empty()) what += ", " + report.time + " min";
        if (report.said.empty() && report.sent_eject) report.said = "eject sent";
        events_->moderated(
            {.who = sender, .what = what, .target = report.target, .outcome = report.said});
        return true;
    }
    return false;
}

}  // namespace tovi
