/*
 * Writes the room guard's part of a configuration as keyed lines and reads such lines back one at
 * a time. The tables at the top fix which permissions, switches and rules take part and in what
 * order, and both directions walk them, so a change to a table changes the file format. Reading
 * goes through a LineReader, which takes values by position, starts from the present setting and
 * overwrites it only with a value that converts. The op lines are matched to ops by count, so
 * GuardLoad must be carried from one line to the next during a load.
 */
#include "settings/guard_lines.h"

#include <array>
#include <optional>

#include "operator/guard_panel.h"
#include "operator/switches.h"
#include "room/moderation_state.h"

namespace tovi::settings {

namespace {

// A rule's line: "guard" and the rule's key ("guardflood"), in the file's order.
constexpr std::array<GuardRule, kGuardRuleCount> kRuleLines{
    GuardRule::flood, GuardRule::repeat, GuardRule::caps, GuardRule::long_line, GuardRule::wave};
std::string rule_line_key(GuardRule r) { return "guard" + std::string(rule_info(r).key); }

// The guard's permissions and switches, with the keys of their defaults.
constexpr std::array<std::pair<OpPermission, std::string_view>, 4> kGuardDefaults{{
    {OpPermission::warn, "d_warn"},
    {OpPermission::strikes, "d_strikes"},
    {OpPermission::pardon, "d_pardon"},
    {OpPermission::shield, "d_shield"},
}};
constexpr std::array<Switch, 4> kGuardSwitches{Switch::warn, Switch::strikes, Switch::pardon,
                                               Switch::shield};
// The names of the flags of a guardop line, for a refusal.
constexpr std::array<std::string_view, 4> kOpFlagNames{"warn", "strikes", "pardon", "shield"};

// These texts only tell the operator what was expected; the reading functions decide what is
// accepted. read_state, for one, also takes "001" for 1.
constexpr std::string_view kState = "0 or 1";
constexpr std::string_view kBoolean = "True or False";
constexpr std::string_view kActions = "ladder, warn, kick, ban or tban and 1 to 800 minutes";
constexpr std::string_view kSteps = "warn, kick, ban or tban and 1 to 800 minutes";
constexpr std::string_view kEjects = "kick, ban or tban and 1 to 800 minutes";

// Rules, the shield and the switches are written as 1 or 0, permissions as True or False. The
// reader must use state() or boolean() to match, as read_state refuses the word "True".
std::string state_text(bool b) { return b ? "1" : "0"; }
std::string boolean_text(bool b) { return b ? "True" : "False"; }

// A whole number of plain digits within the range.
std::optional<int> read_number(std::string_view v, guard_bounds::Range r) {
    // Nine digits give at most 999999999, which fits an int of 32 bits, so the sum below cannot
    // overflow. An empty value must be refused here, or the loop would leave it as 0.
    if (v.empty() || v.size() > 9) return std::nullopt;
    int n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return std::nullopt;
        // "90" goes 0, 9, 90. Leading zeros do no harm, so "007" is 7, but a sign is not a digit
        // and has already been refused.
        n = n * 10 + (c - '0');
    }
    if (!within(r, n)) return std::nullopt;
    return n;
}

std::string range_text(guard_bounds::Range r) {
    return "a whole number from " + std::to_string(r.min) + " to " + std::to_string(r.max);
}

// The values of one line, each read by its kind: a value that does not read is
// refused and leaves its target as it was.
class LineReader {
public:
    LineReader(std::string_view key, Fields& fields, Refusals& refusals)
        : key_(key), fields_(fields), refusals_(refusals) {}

    // The next value, or none (refused as missing).
    std::optional<std::string_view> next(std::string_view field, std::string_view wanted) {
        // None means the line has run out of values; a value that is there but empty is passed on
        // and left to the conversion to judge.
        const auto v = fields_.next();
        if (!v) refusals_.refuse(key_, field, "", std::string(wanted) + "; it is missing");
        return v;
    }
    void state(std::string_view field, bool& out) {
        read(field, kState, out, [](std::string_view v) { return read_state(v); });
    }
    void boolean(std::string_view field, bool& out) {
        read(field, kBoolean, out, [](std::string_view v) { return read_boolean(v); });
    }
    void number(std::string_view field, guard_bounds::Range r, int& out) {
        // The text from range_text is a temporary that lives until read returns. That is long
        // enough, because a refusal copies it into its own line.
        read(field, range_text(r), out, [r](std::string_view v) { return read_number(v, r); });
    }
    void action(std::string_view field, RuleAction& out) {
        read(field, kActions, out, [](std::string_view v) { return read_action(v); });
    }
    void step(std::string_view field, Step& out, bool must_eject) {
        const std::string_view wanted = must_eject ? kEjects : kSteps;
        // With must_eject, a step that reads well but does not eject is turned into no value, so
        // it is refused in the same way as text that is no step at all.
        read(field, wanted, out, [must_eject](std::string_view v) -> std::optional<Step> {
            const auto s = read_step(v);
            if (s && must_eject && !tovi::ejects(*s)) return std::nullopt;
            return s;
        });
    }
    void refuse(std::string_view field, std::string_view value, std::string_view wanted) {
        refusals_.refuse(key_, field, value, wanted);
    }

private:
    template <class Out, class Read>
    void read(std::string_view field, std::string_view wanted, Out& out, Read convert) {
        // Taking the value moves the line on even if the value is then refused, so the later
        // fields keep their places: in "guardflood:1:x:0" the "x" is refused for watch and the 0
        // still goes to ops.
        const auto v = next(field, wanted);
        // next has already recorded the missing value, so a second refusal here would report it
        // twice.
        if (!v) return;
        if (const auto got = convert(*v)) {
            out = *got;
        } else {
            refusals_.refuse(key_, field, *v, wanted);
        }
    }

    std::string_view key_;
    // The caller's own reader, not a copy: the ladder is read from it directly while its refusals
    // go through this class.
    Fields& fields_;
    Refusals& refusals_;
};

bool guard_permission_withdrawn(const Op& op) {
    for (const auto& [p, key] : kGuardDefaults) {
        if (op.withdrawn[index_of(p)]) return true;
    }
    return false;
}

// The values carry no names in the file, so the order of these calls must be the order in which
// guard_lines writes them. rule_common gives a reference into g, so what is read lands in the
// caller's settings.
void read_rule(GuardRule rule, LineReader& r, GuardSettings& g) {
    RuleCommon& c = rule_common(g, rule);
    r.state("on", c.on);
    r.state("watch", c.watch);
    r.state("ops", c.ops_too);
    r.number("points", guard_bounds::kPoints, c.points);
    r.action("action", c.action);
    // The thresholds of one rule follow each other in table order, here as in guard_lines. For
    // "guardflood:1:0:0:1:ladder:6:10" the five common values are used up first, then 6 and 10 go
    // to the flood rule's first and second entries.
    for (const ThresholdInfo& info : threshold_table()) {
        if (info.rule == rule) r.number(info.name, info.range, info.of(g));
    }
}

void read_op_flags(LineReader& r, const SettingsTargets& t, GuardLoad& load) {
    const auto name = r.next("name", "the name of the op on the op line at its place");
    if (!name) return;
    // With first_op 3, the second guardop line looks at op 4. The count goes up before the name is
    // compared, so a line refused for its name does not shift the lines after it.
    const std::size_t at = load.first_op + load.ops_read++;
    const auto& ops = t.moderation.ops();
    // The k-th such line is the k-th op of the same file: a file loaded twice, or
    // two ops of one name, still give each op its own.
    if (at >= ops.size() || screen_name_key(ops[at].name) != screen_name_key(*name)) {
        // Reached when there are more guardop lines than ops, or when the names differ by their
        // screen-name keys. None of the line's flags is then applied, since they may belong to
        // another op.
        r.refuse("name", *name, "the name of the op on the op line at its place");
        return;
    }
    for (std::size_t i = 0; i < kGuardDefaults.size(); ++i) {
        // Starts from the op's present value, so a flag that is refused or missing is set back to
        // what it was.
        bool withdrawn = t.moderation.permission_withdrawn(at, kGuardDefaults[i].first);
        r.boolean(kOpFlagNames[i], withdrawn);
        t.moderation.set_permission(at, kGuardDefaults[i].first, withdrawn);
    }
}

}  // namespace

// A single difference is enough to have the whole block written, even one withdrawn permission of
// one op while all else is as new.
bool guard_written(const Configuration& c) {
    if (c.guard != GuardSettings{}) return true;
    for (const auto& [p, key] : kGuardDefaults) {
        if (c.defaults[index_of(p)]) return true;
    }
    for (Switch s : kGuardSwitches) {
        if (c.disabled[index_of(s)]) return true;
    }
    for (const Op& op : c.ops) {
        if (guard_permission_withdrawn(op)) return true;
    }
    return false;
}

std::vector<Line> guard_lines(const Configuration& c) {
    std::vector<Line> out;
    if (!guard_written(c)) return out;
    const GuardSettings& g = c.guard;
    out.push_back({"guard", {state_text(g.enabled)}});
    for (const GuardRule rule : kRuleLines) {
        const RuleCommon& common = rule_common(g, rule);
        Line line{rule_line_key(rule),
                  {state_text(common.on), state_text(common.watch), state_text(common.ops_too),
                   std::to_string(common.points), action_text(common.action)}};
        for (const ThresholdInfo& info : threshold_table()) {
            // The reader hands out these numbers by position, so they must be added in the table's
            // order.
            if (info.rule == rule) line.values.push_back(std::to_string(threshold_value(info, g)));
        }
        out.push_back(std::move(line));
    }
    Line ladder{"guardladder", {}};
    for (const Step& step : g.ladder) ladder.values.push_back(step_text(step));
    out.push_back(std::move(ladder));
    out.push_back({"guardexpiry", {std::to_string(g.expiry_hours)}});
    out.push_back({"guardwordban", {std::to_string(g.word_ban_points)}});
    out.push_back(
        {"guardshield",
         {state_text(g.shield.on), std::to_string(g.shield.minutes), step_text(g.shield.eject)}});
    // True stands for withdrawn, not for allowed, both here and in the guardop lines; likewise a 1
    // for a switch means the command is disabled.
    for (const auto& [p, key] : kGuardDefaults)
        out.push_back({std::string(key), {boolean_text(c.defaults[index_of(p)])}});
    for (Switch s : kGuardSwitches)
        out.push_back(
            {std::string(switch_info(s).settings_key), {state_text(c.disabled[index_of(s)])}});
    // An op with nothing withdrawn gets its line too: the reader pairs the k-th guardop line with
    // the k-th op, and a gap would put every later line against the wrong op.
    for (const Op& op : c.ops) {
        Line line{"guardop", {op.name}};
        for (const auto& [p, key] : kGuardDefaults)
            line.values.push_back(boolean_text(op.withdrawn[index_of(p)]));
        out.push_back(std::move(line));
    }
    return out;
}

// The comparison is exact, case included. A new kind of line has to be added in three places:
// guard_lines, here and read_guard_line.
bool is_guard_key(std::string_view key) {
    if (key == "guard" || key == "guardladder" || key == "guardexpiry" || key == "guardwordban" ||
        key == "guardshield" || key == "guardop")
        return true;
    for (const GuardRule rule : kRuleLines) {
        if (key == rule_line_key(rule)) return true;
    }
    for (const auto& [p, k] : kGuardDefaults) {
        if (key == k) return true;
    }
    for (Switch s : kGuardSwitches) {
        if (key == switch_info(s).settings_key) return true;
    }
    return false;
}

// The ops' own permissions are not touched here, only the defaults.
void guard_as_a_new_install(const SettingsTargets& t) {
    t.guard.set_settings(GuardSettings{});
    for (Switch s : kGuardSwitches) t.switches.set(s, false);
    for (const auto& [p, key] : kGuardDefaults) t.moderation.set_default_withdrawn(p, false);
}

void read_guard_line(std::string_view key, Fields& fields, const SettingsTargets& t,
                     GuardLoad& load, Refusals& refusals) {
    LineReader r(key, fields, refusals);
    // A working copy: the line's values change it, and it is stored once at the end. Whatever the
    // line does not name keeps its present value.
    GuardSettings g = t.guard.settings();
    if (key == "guardop") {
        read_op_flags(r, t, load);
        return;
    }
    // Defaults and switches live outside GuardSettings, so these branches return without storing
    // g.
    for (const auto& [p, k] : kGuardDefaults) {
        if (key != k) continue;
        bool withdrawn = t.moderation.default_withdrawn(p);
        r.boolean("value", withdrawn);
        t.moderation.set_default_withdrawn(p, withdrawn);
        return;
    }
    for (Switch s : kGuardSwitches) {
        if (key != switch_info(s).settings_key) continue;
        bool checked = t.moderation.disabled(s);
        r.state("value", checked);
        t.switches.set(s, checked);  // said in the room as a click on it is
        return;
    }
    for (const GuardRule rule : kRuleLines) {
        if (key == rule_line_key(rule)) read_rule(rule, r, g);
    }
    if (key == "guard") r.state("value", g.enabled);
    if (key == "guardexpiry") r.number("hours", guard_bounds::kExpiryHours, g.expiry_hours);
    if (key == "guardwordban") r.number("points", guard_bounds::kWordBanPoints, g.word_ban_points);
    if (key == "guardshield") {
        r.state("on", g.shield.on);
        r.number("minutes", guard_bounds::kShieldMinutes, g.shield.minutes);
        r.step("eject", g.shield.eject, true);
    }
    if (key == "guardladder") {
        // One value: a ladder is taken whole or not at all, for a step left out
        // would move every count after it.
        std::vector<Step> ladder;
        std::optional<std::string_view> v;
        // Counts every value, readable or not, so a refusal can name the step by its place: in
        // "warn:foo:ban" it is step 2, and the ladder in use stays.
        std::size_t n = 0;
        bool whole = true;
        while ((v = fields.next())) {
            ++n;
            const auto step = read_step(*v);
            if (!step) {
                r.refuse("step " + std::to_string(n), *v, kSteps);
                whole = false;
            } else if (ladder.size() < static_cast<std::size_t>(guard_bounds::kLadderSteps.max)) {
                // Steps beyond the maximum are still counted and checked but not kept, so an
                // overlong line cannot grow the vector.
                ladder.push_back(*step);
            }
        }
        // Tests n and not ladder.size(), which stops at the maximum and so would not show that
        // there were too many.
        if (n == 0 || n > static_cast<std::size_t>(guard_bounds::kLadderSteps.max)) {
            r.refuse("steps", std::to_string(n),
                     "1 to " + std::to_string(guard_bounds::kLadderSteps.max) + " steps");
            whole = false;
        }
        if (whole) g.ladder = std::move(ladder);
    }
    // Stored once for the whole line, so the guard is not handed a half-read rule.
    t.guard.set_settings(g);
}

}  // namespace tovi::settings
