#pragma once

// What the room guard is set to do: its rules with their thresholds and actions,
// the ladder of strikes, and the wave shield. A plain value: the "Room Guard" page
// edits it, the settings file stores it, the guard reads it.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovi {

// The rules on what is said, in the order a line is judged by them.
enum class GuardRule : std::size_t { wave, flood, repeat, long_line, caps };
inline constexpr std::size_t kGuardRuleCount = 5;
inline constexpr std::size_t index_of(GuardRule r) { return static_cast<std::size_t>(r); }
inline constexpr std::array<GuardRule, kGuardRuleCount> kGuardRules{
    GuardRule::wave, GuardRule::flood, GuardRule::repeat, GuardRule::long_line, GuardRule::caps};

// What one step of the ladder, or a rule's own action, does to a name.
enum class StepKind { warn, kick, time_ban, ban };

struct Step {
    StepKind kind = StepKind::warn;
    int minutes = 0;  // time_ban only: 1 to 800, as an op's time ban
    friend bool operator==(const Step&, const Step&) = default;
    static constexpr Step warn() { return {StepKind::warn, 0}; }
    static constexpr Step kick() { return {StepKind::kick, 0}; }
    static constexpr Step time_ban(int minutes) { return {StepKind::time_ban, minutes}; }
    static constexpr Step ban() { return {StepKind::ban, 0}; }
};
inline bool ejects(const Step& s) { return s.kind != StepKind::warn; }

// "warning", "kick", "time ban, 10 min", "ban".
std::string describe(const Step& step);

// What a rule's hit does besides adding its points: the ladder's step for the
// name's new count, or always the same step.
struct RuleAction {
    bool ladder = true;
    Step fixed{};  // when not the ladder
    friend bool operator==(const RuleAction&, const RuleAction&) = default;
};

// What every rule has.
struct RuleCommon {
    bool on = true;
    bool watch = false;    // writes what it would do to the history, does nothing
    bool ops_too = false;  // ops are exempt unless this is set; immune names always
    int points = 1;        // added to the name for each hit
    RuleAction action{};
    friend bool operator==(const RuleCommon&, const RuleCommon&) = default;
};

struct GuardSettings {
    bool enabled = false;  // the guard as a whole: off for a new install

    struct Flood {
        RuleCommon common{};
        int lines = 6;  // this many lines from one name within `seconds`
        int seconds = 10;
        friend bool operator==(const Flood&, const Flood&) = default;
    } flood;
    struct Repeat {
        RuleCommon common{};
        int lines = 3;  // this many lines at least `percent` alike within `seconds`
        int percent = 90;
        int seconds = 30;
        friend bool operator==(const Repeat&, const Repeat&) = default;
    } repeat;
    struct Caps {
        RuleCommon common{};
        int letters = 10;  // a line with at least this many letters...
        int percent = 70;  // ... of which this share or more are capitals
        friend bool operator==(const Caps&, const Caps&) = default;
    } caps;
    struct LongLine {
        RuleCommon common{};
        int characters = 300;  // a line longer than this
        int run = 20;          // or one character this many times in a row
        friend bool operator==(const LongLine&, const LongLine&) = default;
    } long_line;
    struct Wave {
        RuleCommon common{};
        int names = 4;  // the same line from this many names within `seconds`...
        int joins = 5;  // ... or this many joins within `seconds`
        int seconds = 60;
        // A line counts towards a wave only with this many letters: "gg", "lol" or
        // "hi all" from a few names at once is a room talking, not a wave.
        int letters = 16;
        friend bool operator==(const Wave&, const Wave&) = default;
    } wave;

    // The ladder: step i is what the (i+1)-th point does; a count past the last
    // step does the last step again.
    std::vector<Step> ladder{Step::warn(), Step::warn(), Step::time_ban(10), Step::ban()};
    int expiry_hours = 24;    // a name's points are forgotten after this long without a hit
    int word_ban_points = 0;  // added for a word ban's eject; 0: none

    struct Shield {
        bool on = true;    // the wave rule turns the shield on
        int minutes = 10;  // for this long
        // What happens to a name that joined during the wave and says its line.
        Step eject = Step::time_ban(60);
        friend bool operator==(const Shield&, const Shield&) = default;
    } shield;

    friend bool operator==(const GuardSettings&, const GuardSettings&) = default;
};

// What every rule has, of one rule.
const RuleCommon& rule_common(const GuardSettings& s, GuardRule r);
RuleCommon& rule_common(GuardSettings& s, GuardRule r);

// The bounds of each value; the page offers no other, and a settings file's value
// outside them is refused.
namespace guard_bounds {
struct Range {
    int min;
    int max;
};
constexpr bool within(const Range& r, long long v) { return v >= r.min && v <= r.max; }
inline constexpr Range kPoints{1, 10};
inline constexpr Range kMinutes{1, 800};  // a time ban's, as an op's tban takes
inline constexpr Range kFloodLines{2, 30};
inline constexpr Range kFloodSeconds{1, 300};
inline constexpr Range kRepeatLines{2, 10};
inline constexpr Range kPercent{50, 100};
inline constexpr Range kRepeatSeconds{1, 600};
inline constexpr Range kCapsLetters{4, 500};
inline constexpr Range kCharacters{20, 65535};
inline constexpr Range kRun{3, 1000};
inline constexpr Range kWaveNames{2, 20};
inline constexpr Range kWaveJoins{2, 50};
inline constexpr Range kWaveSeconds{5, 600};
inline constexpr Range kWaveLetters{1, 64};
inline constexpr Range kLadderSteps{1, 8};
inline constexpr Range kExpiryHours{1, 720};
inline constexpr Range kWordBanPoints{0, 10};
inline constexpr Range kShieldMinutes{1, 120};
}  // namespace guard_bounds

// Each rule's numbers, in the order the settings file writes them on the rule's
// line and the page shows them.
enum class GuardThreshold : std::size_t {
    flood_lines,
    flood_seconds,
    repeat_lines,
    repeat_percent,
    repeat_seconds,
    caps_letters,
    caps_percent,
    long_characters,
    long_run,
    wave_names,
    wave_joins,
    wave_seconds,
    wave_letters,
};
inline constexpr std::size_t kGuardThresholdCount = 13;

struct ThresholdInfo {
    GuardThreshold id;
    GuardRule rule;
    std::string_view name;     // as a refused value of the settings file names it: "lines"
    std::string_view caption;  // the page's label: "Lines"
    std::string_view suffix;   // the page's unit: " s", " %", ""
    std::string_view tip;      // what it counts
    guard_bounds::Range range;
    int& (*of)(GuardSettings&);
};
inline int threshold_value(const ThresholdInfo& t, const GuardSettings& s) {
    return t.of(const_cast<GuardSettings&>(s));
}
// In GuardThreshold order.
const std::array<ThresholdInfo, kGuardThresholdCount>& threshold_table();
inline const ThresholdInfo& threshold_info(GuardThreshold t) {
    return threshold_table()[static_cast<std::size_t>(t)];
}

// What each rule is called, where.
struct RuleInfo {
    GuardRule id;
    std::string_view name;     // the history's and the page's: "flood", "long line"
    std::string_view key;      // in the settings file's keys and the page's names: "long"
    std::string_view reason;   // what the room is asked to stop: "flooding"
    std::string_view caption;  // the page's title of the rule
};
// In GuardRule order.
const std::array<RuleInfo, kGuardRuleCount>& rule_table();
inline const RuleInfo& rule_info(GuardRule r) { return rule_table()[index_of(r)]; }
inline std::string_view rule_name(GuardRule r) { return rule_info(r).name; }
inline std::string_view rule_reason(GuardRule r) { return rule_info(r).reason; }

// A step as the settings file and the page's text write it: "warn", "kick",
// "tban10", "ban"; none for anything else (or minutes out of bounds).
std::string step_text(const Step& step);
std::optional<Step> read_step(std::string_view text);
// A rule's action: "ladder" or a step's text.
std::string action_text(const RuleAction& action);
std::optional<RuleAction> read_action(std::string_view text);

}  // namespace tovi
