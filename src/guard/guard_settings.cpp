/*
 * Turns steps and actions into text and back, and holds the tables that describe each rule and
 * threshold. describe writes for people, while step_text and action_text write the short words
 * that read_step and read_action understand. rule_common finds the part that all rules share,
 * which lets the guard treat them alike. The tables are built once and handed out by const
 * reference, so callers can keep pointers into them.
 */
#include "guard/guard_settings.h"

namespace tovi {

std::string describe(const Step& step) {
    switch (step.kind) {
        case StepKind::warn:
            return "warning";
        case StepKind::kick:
            return "kick";
        case StepKind::time_ban:
            return "time ban, " + std::to_string(step.minutes) + " min";
        case StepKind::ban:
            return "ban";
    }
    // Reached only if kind holds a value outside the enum; the result is then an empty string.
    return {};
}

const RuleCommon& rule_common(const GuardSettings& s, GuardRule r) {
    // The cast picks the other overload; without it this function would call itself for ever.
    // Nothing is written through the reference, and it goes back to the caller as const.
    return rule_common(const_cast<GuardSettings&>(s), r);
}

RuleCommon& rule_common(GuardSettings& s, GuardRule r) {
    switch (r) {
        case GuardRule::flood:
            return s.flood.common;
        case GuardRule::repeat:
            return s.repeat.common;
        case GuardRule::caps:
            return s.caps.common;
        case GuardRule::long_line:
            return s.long_line.common;
        case GuardRule::wave:
            // Wave leaves the switch for the last return, so there is a valid reference on every
            // path.
            break;
    }
    return s.wave.common;
}

const std::array<ThresholdInfo, kGuardThresholdCount>& threshold_table() {
    using namespace guard_bounds;
    using T = GuardThreshold;
    using R = GuardRule;
    // Each row ties a threshold to its rule, labels, range and a function that returns a reference
    // to its int, so one row serves for both reading and writing. Writing through it checks
    // nothing. The ranges are the same ones that bounded clamps to, so a change of range in a row
    // has to be made there too.
    static const std::array<ThresholdInfo, kGuardThresholdCount> table{{
        {T::flood_lines, R::flood, "lines", "Lines", "",
         "How many lines from one name make a flood", kFloodLines,
         [](GuardSettings& s) -> int& { return s.flood.lines; }},
        {T::flood_seconds, R::flood, "seconds", "Within", " s", "Within how many seconds",
         kFloodSeconds, [](GuardSettings& s) -> int& { return s.flood.seconds; }},
        {T::repeat_lines, R::repeat, "lines", "Lines", "",
         "How many lines alike from one name make a repeat", kRepeatLines,
         [](GuardSettings& s) -> int& { return s.repeat.lines; }},
        {T::repeat_percent, R::repeat, "percent", "Alike", " %",
         "How alike the lines are (spaces and letter case aside)", kPercent,
         [](GuardSettings& s) -> int& { return s.repeat.percent; }},
        {T::repeat_seconds, R::repeat, "seconds", "Within", " s", "Within how many seconds",
         kRepeatSeconds, [](GuardSettings& s) -> int& { return s.repeat.seconds; }},
        {T::caps_letters, R::caps, "letters", "Letters", "",
         "A line is judged once it has this many letters", kCapsLetters,
         [](GuardSettings& s) -> int& { return s.caps.letters; }},
        {T::caps_percent, R::caps, "percent", "Capitals", " %",
         "The share of its letters that are capitals", kPercent,
         [](GuardSettings& s) -> int& { return s.caps.percent; }},
        {T::long_characters, R::long_line, "characters", "Longer than", "",
         "A line longer than this many characters", kCharacters,
         [](GuardSettings& s) -> int& { return s.long_line.characters; }},
        {T::long_run, R::long_line, "run", "Or a run of", "",
         "Or one character this many times in a row", kRun,
         [](GuardSettings& s) -> int& { return s.long_line.run; }},
        {T::wave_names, R::wave, "names", "Names", "", "How many names saying one line make a wave",
         kWaveNames, [](GuardSettings& s) -> int& { return s.wave.names; }},
        {T::wave_joins, R::wave, "joins", "Or joins", "", "Or how many joins make a wave",
         kWaveJoins, [](GuardSettings& s) -> int& { return s.wave.joins; }},
        {T::wave_seconds, R::wave, "seconds", "Within", " s", "Within how many seconds",
         kWaveSeconds, [](GuardSettings& s) -> int& { return s.wave.seconds; }},
        {T::wave_letters, R::wave, "letters", "Letters", "",
         "A line counts towards a wave with this many letters, or with a link", kWaveLetters,
         [](GuardSettings& s) -> int& { return s.wave.letters; }},
    }};
    return table;
}

const std::array<RuleInfo, kGuardRuleCount>& rule_table() {
    // The rows stand in the order in which chat_line tries the rules, wave first and caps last.
    // The fourth text must fit after both "please stop" and "banned for 10 mins for", as in
    // "flooding".
    static constexpr std::array<RuleInfo, kGuardRuleCount> table{{
        {GuardRule::wave, "wave", "wave", "spamming",
         "Wave: one line from many names, or many joins"},
        {GuardRule::flood, "flood", "flood", "flooding", "Flood: many lines from one name"},
        {GuardRule::repeat, "repeat", "repeat", "repeating yourself",
         "Repeat: one name saying the same again"},
        {GuardRule::long_line, "long line", "long", "sending long lines",
         "Long line: or one character many times"},
        {GuardRule::caps, "caps", "caps", "shouting in capitals", "Caps: a line in capitals"},
    }};
    return table;
}

// The short form, with the minutes joined on: a time ban of 10 minutes is "tban10". Changing a
// word here means changing it in read_step as well.
std::string step_text(const Step& step) {
    switch (step.kind) {
        case StepKind::warn:
            return "warn";
        case StepKind::kick:
            return "kick";
        case StepKind::time_ban:
            return "tban" + std::to_string(step.minutes);
        case StepKind::ban:
            return "ban";
    }
    return {};
}

// Takes exact lower-case words only and gives nullopt for anything else, so a caller can tell bad
// text from a real step.
std::optional<Step> read_step(std::string_view text) {
    if (text == "warn") return Step::warn();
    if (text == "kick") return Step::kick();
    if (text == "ban") return Step::ban();
    if (!text.starts_with("tban")) return std::nullopt;
    // The prefix was checked above, so substr can't go past the end; "tban" alone leaves no digits
    // and is refused below.
    const std::string_view digits = text.substr(4);
    // Plain digits only, and few of them: no sign, no overflow.
    if (digits.empty() || digits.size() > 3) return std::nullopt;
    int minutes = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        // For "tban10" minutes goes 0, 1, 10. With three digits at most it can't pass 999.
        minutes = minutes * 10 + (c - '0');
    }
    // Minutes out of range are refused here, not brought within bounds as bounded does, so a
    // typing error doesn't quietly become another ban length.
    if (!within(guard_bounds::kMinutes, minutes)) return std::nullopt;
    return Step::time_ban(minutes);
}

// The ladder flag is asked first, because the fixed step means nothing while it is set.
std::string action_text(const RuleAction& action) {
    return action.ladder ? std::string("ladder") : step_text(action.fixed);
}

std::optional<RuleAction> read_action(std::string_view text) {
    // A default RuleAction stands for the ladder. The word is tested before read_step, which
    // doesn't know it and would refuse it.
    if (text == "ladder") return RuleAction{};
    const auto step = read_step(text);
    if (!step) return std::nullopt;
    // The flag has to be cleared along with setting the step, or step_for would go on using the
    // ladder and ignore it.
    return RuleAction{.ladder = false, .fixed = *step};
}

}  // namespace tovi
