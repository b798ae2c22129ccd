/*
 * Judges what names say and how they join, gives points for hits, and turns those points into
 * warnings or ejects. A line goes through chat_line, which measures it, tries the wave rule first
 * and then the others; hit adds the points and picks a step, and act carries it out through the
 * chat and the outlet. A wave can also turn on the shield, which ejects new names that repeat its
 * lines and judges their other lines by tighter thresholds. All times are compared with now_,
 * which tick_second moves on and restore can move forward. Settings pass through bounded before
 * use, and later code relies on that.
 */
#include "guard/guard.h"

#include <algorithm>

#include "guard/line_measure.h"
#include "room/chat_lines.h"
#include "room/moderation_state.h"

namespace tovi {

namespace {

// The outlet a guard has until set_outlet is called, so calls through outlet_ need no null check.
// Its let_go answer makes act fall back to a warning in the room.
class NoOutlet : public GuardOutlet {
public:
    EjectOutcome guard_eject(std::string_view, const PendingEject&, GuardRule) override {
        return EjectOutcome::let_go;
    }
    void strikes_changed(std::string_view, int, std::int64_t) override {}
    void guard_stopped() override {}
};

constexpr std::string_view kGuard = "room guard";
constexpr std::string_view kGuardWatching = "room guard, watching";

// (Appended, not added: GCC 12 at -O3 warns of an overlap in "x" + s + "y".)
std::string quoted(std::string_view line) {
    std::string out;
    out.reserve(line.size() + 2);
    out.push_back('"');
    out.append(line);
    out.push_back('"');
    return out;
}

// A threshold as the shield holds new names to it: half, never below its least.
int strict(int value, int least) { return std::max(least, value / 2); }

int clamp_to(int value, guard_bounds::Range r) { return std::clamp(value, r.min, r.max); }

// Minutes belong to a time ban alone. Zeroing them for other kinds keeps a leftover number out of
// the PendingEject built from the step.
Step bounded_step(Step s) {
    if (s.kind == StepKind::time_ban) s.minutes = clamp_to(s.minutes, guard_bounds::kMinutes);
    if (s.kind != StepKind::time_ban) s.minutes = 0;
    return s;
}

void bound_common(RuleCommon& c) {
    c.points = clamp_to(c.points, guard_bounds::kPoints);
    c.action.fixed = bounded_step(c.action.fixed);
    // With the ladder in use step_for doesn't read the fixed step, so an old one is reset here.
    if (c.action.ladder) c.action.fixed = {};
}

// Expects a step that ejects: act returns before this for one that doesn't, and bounded replaces
// such a step for the shield. Warn shares the exit with ban only so that the switch covers each
// kind.
EjectKind eject_kind(StepKind k) {
    switch (k) {
        case StepKind::kick:
            return EjectKind::kick;
        case StepKind::time_ban:
            return EjectKind::time_ban;
        case StepKind::ban:
        case StepKind::warn:
            break;
    }
    return EjectKind::ban;
}

std::string_view outcome_text(GuardOutlet::EjectOutcome o) {
    switch (o) {
        case GuardOutlet::EjectOutcome::sent:
            return "eject sent";
        case GuardOutlet::EjectOutcome::waiting:
            return "eject waits for the ban pause";
        case GuardOutlet::EjectOutcome::let_go:
            break;
    }
    return "let go: the ban pause holds ejects";
}

std::string minutes_text(int minutes) { return std::to_string(minutes) + " mins"; }

}  // namespace

GuardOutlet& GuardOutlet::none() {
    static NoOutlet nothing;
    return nothing;
}

GuardSettings bounded(GuardSettings s) {
    using namespace guard_bounds;
    for (GuardRule r : kGuardRules) bound_common(rule_common(s, r));
    s.flood.lines = clamp_to(s.flood.lines, kFloodLines);
    s.flood.seconds = clamp_to(s.flood.seconds, kFloodSeconds);
    s.repeat.lines = clamp_to(s.repeat.lines, kRepeatLines);
    s.repeat.percent = clamp_to(s.repeat.percent, kPercent);
    s.repeat.seconds = clamp_to(s.repeat.seconds, kRepeatSeconds);
    s.caps.letters = clamp_to(s.caps.letters, kCapsLetters);
    s.caps.percent = clamp_to(s.caps.percent, kPercent);
    s.long_line.characters = clamp_to(s.long_line.characters, kCharacters);
    s.long_line.run = clamp_to(s.long_line.run, kRun);
    s.wave.names = clamp_to(s.wave.names, kWaveNames);
    s.wave.joins = clamp_to(s.wave.joins, kWaveJoins);
    s.wave.seconds = clamp_to(s.wave.seconds, kWaveSeconds);
    s.wave.letters = clamp_to(s.wave.letters, kWaveLetters);
    // step_for indexes the ladder with size() - 1, so an empty one must not get past this point.
    if (s.ladder.empty()) s.ladder.push_back(Step::warn());
    if (s.ladder.size() > static_cast<std::size_t>(kLadderSteps.max))
        s.ladder.resize(static_cast<std::size_t>(kLadderSteps.max));
    // Runs after the resize, so only the steps that are kept get bounded.
    for (Step& step : s.ladder) step = bounded_step(step);
    s.expiry_hours = clamp_to(s.expiry_hours, kExpiryHours);
    s.word_ban_points = clamp_to(s.word_ban_points, kWordBanPoints);
    s.shield.minutes = clamp_to(s.shield.minutes, kShieldMinutes);
    s.shield.eject = bounded_step(s.shield.eject);
    // The shield ejects: a warning is no eject.
    if (!ejects(s.shield.eject)) s.shield.eject = GuardSettings::Shield{}.eject;
    return s;
}

bool Guard::shield_holds(std::uint64_t signature) const {
    return std::find(shield_.lines.begin(), shield_.lines.end(), signature) != shield_.lines.end();
}

// The old switch is read before settings_ is replaced, because guard_stopped is called only on the
// change from on to off. The shield is ended here too, as chat_line and joined do nothing once the
// guard is off.
void Guard::set_settings(GuardSettings settings) {
    const bool was_on = settings_.enabled;
    settings_ = bounded(std::move(settings));
    if (was_on && !settings_.enabled) outlet_->guard_stopped();
    if (shield_.on && (!settings_.enabled || !settings_.shield.on))
        end_shield_now("operator", "switched off");
}

bool Guard::judges(GuardRule rule, bool op) const {
    const RuleCommon& c = rule_common(settings_, rule);
    return c.on && (!op || c.ops_too);
}

// The wave's first names came in before the shield went on, so the test reaches back by the wave's
// seconds. With a shield started at 1000 and a wave of 30 seconds, a join at 970 counts and one at
// 969 doesn't. A name with no known join time isn't new.
bool Guard::new_under_shield(const NameWindow& w) const {
    return shield_.on && w.joined_at() &&
           *w.joined_at() >= shield_.started - settings_.wave.seconds;
}

bool Guard::chat_line(std::string_view name, std::string_view text) {
    if (!settings_.enabled) return false;
    const ModerationState& m = p_.moderation;
    // Immune names leave before a window is looked up, so their lines count towards no rule and no
    // wave.
    if (m.is_immune(name)) return false;
    const bool op = m.find_op(name).has_value();
    NameWindow& w = windows_.seen(name);
    w.spoke();
    const LineShape shape = measure_line(text);
    const bool fresh = new_under_shield(w);
    const bool wave_line =
        shape.wave_letters > 0 &&
        (shape.has_link || shape.wave_letters >= static_cast<std::size_t>(settings_.wave.letters));

    // A line of the shield's wave from a name that came with it: out at once.
    if (fresh && wave_line && judges(GuardRule::wave, op) && shield_holds(shape.wave_signature)) {
        // Returning here keeps the line away from waves_.said and wave_seen, so a repeat that is
        // ejected this way doesn't lengthen the shield.
        shield_eject(name, text);
        return true;
    }

    bool acted = false;
    if (wave_line && judges(GuardRule::wave, op)) {
        const GuardSettings::Wave& wave = settings_.wave;
        const WaveWatch::Said said =
            waves_.said(shape.wave_signature, name, w.key(), now_,
                        static_cast<std::size_t>(wave.names), wave.seconds);
        if (said.fired_now) {
            // Copied, so that the loop doesn't depend on what said points at while it calls hit,
            // shield_eject and the outlet.
            const std::vector<std::string> names = *said.names;
            const std::vector<std::string> keys = *said.keys;
            // Must come before the loop: it may turn the shield on, and new_under_shield is false
            // for everyone while it is off.
            wave_seen(shape.wave_signature,
                      std::to_string(names.size()) + " names said " + quoted(text));
            // When the wave fires, the names that said the line earlier are dealt with too, not
            // just the one speaking now. Those who came in with the wave get the shield's eject;
            // the others get an ordinary hit.
            for (std::size_t i = 0; i < names.size(); ++i) {
                const std::string& who = names[i];
                const NameWindow* other = windows_.find_key(keys[i]);
                const bool speaker = keys[i] == w.key();
                bool done = false;
                if (other && new_under_shield(*other) && !settings_.wave.common.watch) {
                    shield_eject(who, text);
                    done = true;
                } else {
                    done = hit(GuardRule::wave, who, text);
                }
                // The result of chat_line is about the speaker alone, so an action on another name
                // of the wave isn't counted as one on this line.
                if (speaker) acted = done;
            }
            if (acted) return true;
        } else if (said.in_wave) {
            // The wave fired earlier and this name joins in later, so only this name is hit.
            if (hit(GuardRule::wave, name, text)) return true;
        }
    }

    // The other rules, with the shield's thresholds for a name that came with its wave.
    Hit hits[kGuardRuleCount];
    // The four checks below add at most one entry each, and the array has room for each rule. Hits
    // are gathered first and acted on afterwards, in this order.
    std::size_t count = 0;
    const GuardSettings& s = settings_;
    if (judges(GuardRule::flood, op)) {
        // For a new name a limit of 8 lines becomes 4, and one of 3 becomes 2, since 3 / 2 is 1
        // and the least is 2. The seconds stay as set.
        const int lines = fresh ? strict(s.flood.lines, 2) : s.flood.lines;
        if (w.flood_hit(now_, static_cast<std::size_t>(lines), s.flood.seconds))
            hits[count++] = {GuardRule::flood, fresh};
    }
    if (judges(GuardRule::repeat, op)) {
        // Two lines alike are enough for a new name, whatever the setting. How alike they must be
        // doesn't change.
        const int lines = fresh ? 2 : s.repeat.lines;
        if (w.repeat_hit(shape, now_, static_cast<std::size_t>(lines), s.repeat.seconds,
                         s.repeat.percent))
            hits[count++] = {GuardRule::repeat, fresh};
    }
    if (judges(GuardRule::long_line, op)) {
        const int characters = fresh ? strict(s.long_line.characters, guard_bounds::kCharacters.min)
                                     : s.long_line.characters;
        const int run = fresh ? strict(s.long_line.run, guard_bounds::kRun.min) : s.long_line.run;
        // The length must be over its limit, but a run only has to reach its own: with limits of
        // 200 and 10, 200 characters pass and a run of 10 doesn't.
        if (shape.characters > static_cast<std::size_t>(characters) ||
            shape.longest_run >= static_cast<std::size_t>(run))
            hits[count++] = {GuardRule::long_line, fresh};
    }
    if (judges(GuardRule::caps, op)) {
        const int letters =
            fresh ? strict(s.caps.letters, guard_bounds::kCapsLetters.min) : s.caps.letters;
        // Compares the share without dividing, so nothing is rounded. At 70 percent, 7 capitals of
        // 10 letters give 700 >= 700, a hit, while 6 give 600, none. A line with no letters would
        // pass this part as 0 >= 0, so only the letters test can turn it away.
        if (shape.letters >= static_cast<std::size_t>(letters) &&
            shape.capitals * 100 >= static_cast<std::size_t>(s.caps.percent) * shape.letters)
            hits[count++] = {GuardRule::caps, fresh};
    }
    // One action for one line, the first rule's; the rules that only watch each
    // say what they would have done.
    for (std::size_t i = 0; i < count; ++i) {
        const bool watching = rule_common(s, hits[i].rule).watch;
        // If flood and repeat act and caps watches, flood is carried out, repeat is skipped with
        // no points added, and caps still makes its report.
        if (acted && !watching) continue;
        if (hit(hits[i].rule, name, text)) acted = true;
    }
    return acted;
}

// Counts start at 1 and the last step serves all counts past the end. With three steps, count 1
// gives index 0, and count 7 gives min(7, 3) - 1 = 2. A count below 1 is taken as 1.
Step Guard::step_for(const RuleCommon& rule, int count) const {
    if (!rule.action.ladder) return rule.action.fixed;
    const std::size_t at = static_cast<std::size_t>(std::max(count, 1));
    return settings_.ladder[std::min(at, settings_.ladder.size()) - 1];
}

// A ladder of warn, warn, kick gives 3. If no step ejects, the ladder's length stands in, so
// count_text still has a second number.
int Guard::first_eject_count() const {
    for (std::size_t i = 0; i < settings_.ladder.size(); ++i) {
        if (ejects(settings_.ladder[i])) return static_cast<int>(i + 1);
    }
    return static_cast<int>(settings_.ladder.size());
}

// The first number can pass the second: a fourth point on a ladder that first ejects at 3 reads
// "(4/3)".
std::string Guard::count_text(int count) const {
    std::string out = "(";
    out += std::to_string(count);
    out += '/';
    out += std::to_string(first_eject_count());
    out += ')';
    return out;
}

// A watching rule counts through add_watch, apart from the real points, and returns false so that
// chat_line goes on to the other rules. Otherwise the points are added first, since the step
// depends on the new count.
bool Guard::hit(GuardRule rule, std::string_view name, std::string_view line) {
    const RuleCommon& c = rule_common(settings_, rule);
    if (c.watch) {
        const int would = ledger_.add_watch(name, c.points, now_);
        // The name's real points haven't changed, so only evictions are passed on, not the name
        // itself as kept_changed would.
        forget_evicted();
        const Step step = step_for(c, would);
        // Gives text such as "flood: would warn (1/3)"; describe would say "warning", which
        // doesn't fit after "would".
        report(kGuardWatching,
               std::string(rule_name(rule)) + ": would " +
                   (ejects(step) ? describe(step) : std::string("warn")) + " " + count_text(would),
               name, quoted(line));
        return false;
    }
    const int count = ledger_.add(name, c.points, now_);
    kept_changed(name);
    act(rule, name, step_for(c, count), count, line);
    return true;
}

void Guard::act(GuardRule rule, std::string_view name, const Step& step, int count,
                std::string_view line) {
    const std::string who(name);
    std::string what =
        std::string(rule_name(rule)) + ": " + describe(step) + " " + count_text(count);
    const std::string warning =
        who + ", please stop " + std::string(rule_reason(rule)) + " " + count_text(count);
    // A step that doesn't eject ends here, before the outlet is asked and before eject_kind, which
    // has no kind for a warning.
    if (!ejects(step)) {
        p_.chat.queue_chat_line(warning);
        report(kGuard, std::move(what), name, quoted(line));
        return;
    }
    const auto outcome = outlet_->guard_eject(
        name,
        {.kind = eject_kind(step.kind), .minutes = step.minutes, .asked_by = std::string(kGuard)},
        rule);
    what += ", " + std::string(outcome_text(outcome));
    if (outcome == GuardOutlet::EjectOutcome::let_go) {
        // The room still hears of it: a warning costs no eject.
        p_.chat.queue_chat_line(warning);
    } else if (step.kind == StepKind::time_ban) {
        // As an op's time ban, the room hears it when it is asked; a kick or a ban
        // when the service confirms it.
        p_.chat.queue_chat_line(time_ban_line(name, step, rule, outcome));
    }
    report(kGuard, std::move(what), name, quoted(line));
}

// Both callers leave out let_go, so the outcome here is sent or waiting. A sent one reads like
// "Joe now banned for 10 mins for flooding".
std::string Guard::time_ban_line(std::string_view name, const Step& step, GuardRule rule,
                                 GuardOutlet::EjectOutcome outcome) {
    // One that waits for the ban pause is not banned yet.
    const char* verb =
        outcome == GuardOutlet::EjectOutcome::waiting ? " will be banned for " : " now banned for ";
    return std::string(name) + verb + minutes_text(step.minutes) + " for " +
           std::string(rule_reason(rule));
}

// Uses the shield's own step instead of the ladder's, but still adds the wave rule's points, so
// they count at the name's next hit. Unlike act, it says nothing in the room when the eject is let
// go.
void Guard::shield_eject(std::string_view name, std::string_view line) {
    const Step& step = settings_.shield.eject;
    ledger_.add(name, settings_.wave.common.points, now_);
    kept_changed(name);
    const auto outcome = outlet_->guard_eject(
        name,
        {.kind = eject_kind(step.kind), .minutes = step.minutes, .asked_by = std::string(kGuard)},
        GuardRule::wave);
    if (step.kind == StepKind::time_ban && outcome != GuardOutlet::EjectOutcome::let_go)
        p_.chat.queue_chat_line(time_ban_line(name, step, GuardRule::wave, outcome));
    report(kGuard, "wave shield: " + describe(step) + ", " + std::string(outcome_text(outcome)),
           name, quoted(line));
}

// A watching wave rule only reports, and only if the shield is allowed. With the shield not
// allowed, the wave is reported and nothing else happens. Otherwise the shield starts or is
// lengthened, and the signature, if there is one, is remembered.
void Guard::wave_seen(std::optional<std::uint64_t> signature, std::string_view why) {
    if (settings_.wave.common.watch) {
        if (settings_.shield.on) {
            report(kGuardWatching, "wave: would turn the wave shield on", "", std::string(why));
        }
        return;
    }
    if (!settings_.shield.on) {
        report(kGuard, "wave", "", std::string(why));
        return;
    }
    const std::int64_t length = std::int64_t{settings_.shield.minutes} * 60;
    if (!shield_.on) {
        shield_.on = true;
        shield_.started = now_;
        shield_.ends = now_ + length;
        shield_.lines.clear();
        p_.chat.queue_chat_line("Room guard: wave shield on for " +
                                minutes_text(settings_.shield.minutes));
        report(kGuard, "wave shield on, " + std::to_string(settings_.shield.minutes) + " min", "",
               std::string(why));
    } else {
        // The later end wins, so a shorter setting can't cut a running shield. With 10 minutes, a
        // shield begun at 100 ends at 700, and a new wave at 400 moves that to 1000. The start
        // stays, so names from the first wave remain new.
        shield_.ends = std::max(shield_.ends, now_ + length);
    }
    // A wave of joins has no line to keep. A signature already held isn't stored twice, and when
    // the list is full the oldest makes room.
    if (signature && !shield_holds(*signature)) {
        if (shield_.lines.size() >= Shield::kMaxLines) shield_.lines.erase(shield_.lines.begin());
        shield_.lines.push_back(*signature);
    }
}

void Guard::end_shield_now(std::string_view by, std::string_view why) {
    // Clears the start and the lines along with the switch, so new_under_shield and shield_holds
    // are false at once.
    shield_ = {};
    p_.chat.queue_chat_line("Room guard: wave shield off");
    report(by, "wave shield off", "", std::string(why));
}

bool Guard::end_shield(std::string_view by) {
    if (!shield_.on) return false;
    end_shield_now(by, "turned off");
    return true;
}

std::int64_t Guard::shield_seconds_left() const {
    // restore can move now_ past the end before the next tick turns the shield off, so the
    // difference is kept from going below 0.
    return shield_.on ? std::max<std::int64_t>(0, shield_.ends - now_) : 0;
}

void Guard::joined(std::string_view name) {
    if (!settings_.enabled) return;
    const ModerationState& m = p_.moderation;
    if (m.is_immune(name)) return;
    // Recorded before the wave rule is asked, because new_under_shield needs the join time even if
    // this join doesn't count towards a wave.
    windows_.joined(name, now_);
    if (!judges(GuardRule::wave, m.find_op(name).has_value())) return;
    const GuardSettings::Wave& wave = settings_.wave;
    // Many joins eject nobody by themselves. They can turn the shield on, and the names that came
    // in are then judged as new when they speak.
    if (waves_.joined(now_, static_cast<std::size_t>(wave.joins), wave.seconds)) {
        wave_seen(std::nullopt,
                  std::to_string(wave.joins) + " joins in " + std::to_string(wave.seconds) + " s");
    }
}

void Guard::left(std::string_view name) { windows_.left(name, now_); }

// Adds points without running a step, as the word list has already ejected the name. A setting of
// 0 points turns this off.
void Guard::word_ban_eject(std::string_view name) {
    if (!settings_.enabled || settings_.word_ban_points == 0) return;
    ledger_.add(name, settings_.word_ban_points, now_);
    kept_changed(name);
}

void Guard::forget_room() {
    windows_.clear();
    waves_.clear();
}

void Guard::tick_second() {
    // The clock moves first, so everything below is judged at the new second.
    ++now_;
    // Names whose points have run out are reported with 0, which tells the outlet to forget them.
    // The hours are widened to 64 bits before the multiplication; 24 hours become 86400 seconds.
    for (const std::string& name :
         ledger_.expire(now_, std::int64_t{settings_.expiry_hours} * 3600)) {
        outlet_->strikes_changed(name, 0, 0);
    }
    const GuardSettings& s = settings_;
    // The longest of the three spans is used because one window serves several rules: with 10, 60
    // and 30 seconds it is 60. A shorter time could let a name leave and return to a fresh count.
    windows_.forget_left(now_, std::max({s.flood.seconds, s.repeat.seconds, s.wave.seconds}));
    waves_.forget_old(now_, s.wave.seconds);
    if (shield_.on && now_ >= shield_.ends) end_shield_now(kGuard, "its time ended");
}

// Adds one point whatever the rules are set to, and runs no step even when the count reaches the
// ladder's first eject. The text is returned for the caller to say.
std::string Guard::warn(std::string_view name, std::string_view by) {
    const int count = ledger_.add(name, 1, now_);
    kept_changed(name);
    return std::string(name) + ", this is a warning from " + std::string(by) + " " +
           count_text(count);
}

// Assumes a hit worth one point: a name with 2 points gets the step for count 3. A rule that gives
// more points, or has a fixed step, can lead elsewhere.
Step Guard::next_step(std::string_view name) const {
    return step_for(RuleCommon{}, ledger_.points(name) + 1);
}

std::string Guard::strikes_line(std::string_view name) const {
    const int points = ledger_.points(name);
    const std::string who(name);
    if (points == 0) return who + " has no points";
    return who + " has " + std::to_string(points) + (points == 1 ? " point" : " points") +
           "; next: " + describe(next_step(name));
}

bool Guard::pardon(std::string_view name, std::string_view) {
    const bool had = ledger_.pardon(name);
    // A name that had no points changes nothing, so the outlet isn't called.
    if (had) outlet_->strikes_changed(name, 0, 0);
    return had;
}

void Guard::forget_evicted() {
    // A name the bound pushed out of the ledger is forgotten where it is kept too.
    for (const std::string& gone : ledger_.take_evicted()) outlet_->strikes_changed(gone, 0, 0);
}

// Evictions are passed on first, as adding this name may have pushed out another. If the name
// itself is no longer in the ledger, find gives null and nothing follows the 0 already reported.
void Guard::kept_changed(std::string_view name) {
    forget_evicted();
    if (const StrikeLedger::Entry* e = ledger_.find(name))
        outlet_->strikes_changed(e->name, e->points, e->last_hit);
}

void Guard::restore(std::int64_t seconds, std::vector<StrikeLedger::Kept> kept) {
    now_ = std::max(now_, seconds);
    ledger_.restore(std::move(kept));
    // The result is dropped on purpose of order: names pushed out while loading must not turn up
    // as evictions at the next hit.
    ledger_.take_evicted();
}

void Guard::report(std::string_view who, std::string what, std::string_view target,
                   std::string outcome) {
    events_->moderated({.who = who, .what = what, .target = target, .outcome = outcome});
}

// Counts the shield's list by capacity, not size, since the vector holds that memory even when
// fewer lines are stored.
std::size_t Guard::memory_bytes() const {
    return sizeof(*this) + windows_.bytes() + waves_.bytes() + ledger_.bytes() +
           shield_.lines.capacity() * sizeof(std::uint64_t);
}

}  // namespace tovi
