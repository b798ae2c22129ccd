#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "guard/guard.h"

namespace tovi {

class ChatLines;

// The "Room Guard" page: the guard's switch, each rule's switches, points, action
// and thresholds, the ladder, the expiry of points, the word ban's points, and
// the wave shield with its button. (Its command switches are the feature
// switches'.) Every value is taken within its bounds.
class GuardPanel {
public:
    struct Parts {
        Guard& guard;
        ChatLines& chat;
    };
    explicit GuardPanel(Parts parts) : p_(parts) {}

    const GuardSettings& settings() const { return p_.guard.settings(); }

    // chk_guard: the guard on or off; the room hears of a change, as of a
    // feature switch's.
    void set_enabled(bool on);
    // The whole of it, as a settings file or a reset gives it: a change of the
    // guard's switch is said as a click on it is.
    void set_settings(const GuardSettings& settings);

    void set_rule_on(GuardRule rule, bool on);
    void set_rule_watch(GuardRule rule, bool watch);
    void set_rule_ops(GuardRule rule, bool ops_too);
    void set_rule_points(GuardRule rule, int points);
    void set_rule_action(GuardRule rule, RuleAction action);
    void set_threshold(GuardThreshold threshold, int value);
    // Step i of the ladder; none ends the ladder there (the first step always stays).
    void set_ladder_step(std::size_t i, std::optional<Step> step);
    void set_expiry_hours(int hours);
    void set_word_ban_points(int points);
    void set_shield_on(bool on);
    void set_shield_minutes(int minutes);
    void set_shield_eject(Step step);
    // cmd_guard_shield_off.
    void end_shield_click();

private:
    template <class Edit>
    void edit(Edit change) {
        GuardSettings s = p_.guard.settings();
        change(s);
        p_.guard.set_settings(std::move(s));
    }

    Parts p_;
};

}  // namespace tovi
