#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "guard/guard_settings.h"
#include "guard/name_windows.h"
#include "guard/strike_ledger.h"
#include "guard/wave_watch.h"
#include "room/eject.h"
#include "room/moderation_history.h"

namespace tovi {

class ChatLines;
class ModerationState;

// What the guard asks of the program around it: its ejects, and where a name's
// points are kept beyond the program.
class GuardOutlet {
public:
    enum class EjectOutcome {
        sent,     // on its way to the service
        waiting,  // waits for the ban pause, and goes when it allows
        let_go,   // the pause or the back-off holds ejects, and nothing keeps it
    };
    virtual ~GuardOutlet() = default;
    // An eject the guard decided on; `rule` is what decided it (the wave's first).
    virtual EjectOutcome guard_eject(std::string_view name, const PendingEject& eject,
                                     GuardRule rule) = 0;
    // A name's points are now `points` (0: forgotten), its last hit at `last_hit`
    // of the guard's seconds.
    virtual void strikes_changed(std::string_view name, int points, std::int64_t last_hit) = 0;
    // The guard was switched off: what it asked for and still waits is withdrawn.
    virtual void guard_stopped() = 0;

    // An outlet that sends nothing and keeps nothing, for a guard built alone.
    static GuardOutlet& none();
};

// The room guard: rules on what people say (flood, repeat, caps, long lines,
// waves) and on how many join, points for each hit with a ladder of what each
// count does, and the wave shield. It acts only while it is switched on, and
// never on ops (unless a rule says so) or immune names.
//
// Time is the guard's own: whole seconds, counted by tick_second() (the shell's
// one-second timer), so it runs on a fake clock in the tests. What it keeps is
// bounded whatever the room sends (limits.h): each name a small window, the
// room's recent lines, the points of the names that have any; memory_bytes()
// says how much it holds. A line costs the same however long the room has talked
// and however many are in it.
class Guard {
public:
    struct Parts {
        const ModerationState& moderation;  // ops, immune names
        ChatLines& chat;                    // warnings and the shield's lines
    };
    explicit Guard(Parts parts) : p_(parts) {}
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

    void set_outlet(GuardOutlet& outlet) { outlet_ = &outlet; }
    // Where every action (and every watching rule's "would") is reported.
    void set_events(ModerationEvents& events) { events_ = &events; }

    const GuardSettings& settings() const { return settings_; }
    // Values out of their bounds are brought within them. Turning the guard off
    // turns the shield off with it, and withdraws its ejects that still wait.
    void set_settings(GuardSettings settings);

    // A line said in the room by a name, not a command, after the lists' checks
    // found nothing. Whether the guard acted on the name (an eject or a warning;
    // a watching rule's report is no action).
    bool chat_line(std::string_view name, std::string_view text);
    // A name came in (not the room's own list of who is there on entering).
    void joined(std::string_view name);
    void left(std::string_view name);
    // A word of the word-ban list ejected the name: its points, if the owner wants.
    void word_ban_eject(std::string_view name);
    // A room entered, or a new connection: the names and lines of the room before
    // are nobody's now. (Points and the shield stay: they are the owner's.)
    void forget_room();
    // One second has passed.
    void tick_second();

    // The ops' commands. warn adds a point, but never ejects; what the room hears.
    std::string warn(std::string_view name, std::string_view by);
    // "Joe has 2 points; next: time ban, 10 min", or that he has none.
    std::string strikes_line(std::string_view name) const;
    // Forgets the name's points; whether it had any.
    bool pardon(std::string_view name, std::string_view by);
    // The shield off now ("operator", or the op who asked); whether it was on.
    bool end_shield(std::string_view by);

    // What a name's points do next: the step of its next hit.
    Step next_step(std::string_view name) const;
    // The count at which the ladder first ejects (the "3" of "(1/3)").
    int first_eject_count() const;

    bool shield_on() const { return shield_.on; }
    // While it is on: the guard's seconds until it ends; else 0.
    std::int64_t shield_seconds_left() const;

    std::int64_t now() const { return now_; }
    const StrikeLedger& ledger() const { return ledger_; }
    // What was kept beyond the program: the guard's clock, and the points with their
    // last hits in its seconds. The clock never goes back.
    void restore(std::int64_t seconds, std::vector<StrikeLedger::Kept> kept);
    const NameWindows& windows() const { return windows_; }
    const WaveWatch& waves() const { return waves_; }
    std::size_t memory_bytes() const;

private:
    struct Hit {
        GuardRule rule;
        bool strict = false;  // judged by the shield's thresholds
    };
    // Whether the rule judges the name: it is on, and the name is no op or the
    // rule includes ops.
    bool judges(GuardRule rule, bool op) const;
    // The name's hit by a rule: points, and what they do (or would do).
    bool hit(GuardRule rule, std::string_view name, std::string_view line);
    // A step carried out on a name; the history's row says why.
    void act(GuardRule rule, std::string_view name, const Step& step, int count,
             std::string_view line);
    void shield_eject(std::string_view name, std::string_view line);
    static std::string time_ban_line(std::string_view name, const Step& step, GuardRule rule,
                                     GuardOutlet::EjectOutcome outcome);
    // A wave seen: the shield on (or longer), and its line kept to know it again.
    void wave_seen(std::optional<std::uint64_t> signature, std::string_view why);
    void end_shield_now(std::string_view by, std::string_view why);
    Step step_for(const RuleCommon& rule, int count) const;
    // Whether the name came in during the shield's wave or since.
    bool new_under_shield(const NameWindow& w) const;
    std::string count_text(int count) const;
    void kept_changed(std::string_view name);
    void forget_evicted();
    void report(std::string_view who, std::string what, std::string_view target,
                std::string outcome);

    Parts p_;
    GuardOutlet* outlet_ = &GuardOutlet::none();
    ModerationEvents* events_ = &ModerationEvents::none();
    GuardSettings settings_;
    std::int64_t now_ = 0;

    NameWindows windows_;
    WaveWatch waves_;
    StrikeLedger ledger_;

    struct Shield {
        bool on = false;
        std::int64_t started = 0;
        std::int64_t ends = 0;
        // The lines of its waves: a new name saying one of them is ejected.
        static constexpr std::size_t kMaxLines = 16;
        std::vector<std::uint64_t> lines;
    } shield_;
    // Whether the line is one of the shield's waves'.
    bool shield_holds(std::uint64_t signature) const;
};

// Values out of their bounds brought within them, a ladder of none given its one
// warning; what the guard runs with, whatever it was given.
GuardSettings bounded(GuardSettings settings);

}  // namespace tovi
