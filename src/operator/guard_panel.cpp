/*
 * Turns the page's controls into changes of the guard's settings, of which the panel keeps no
 * copy. A setter for a single value goes through edit(), which copies the guard's current
 * settings, changes the copy and hands the whole back, so the other values stay as they were. A
 * change of the guard's own switch also queues a line for the room. Ending the shield is a direct
 * call to the guard and edits nothing here.
 */
#include "operator/guard_panel.h"

#include "room/chat_lines.h"

namespace tovi {

void GuardPanel::set_enabled(bool on) {
    // A switch set to the value it already has ends here, so the room is not told the same thing
    // twice.
    if (settings().enabled == on) return;
    p_.chat.queue_chat_line(on ? "Room guard enabled" : "Room guard disabled");
    edit([on](GuardSettings& s) { s.enabled = on; });
}

void GuardPanel::set_settings(const GuardSettings& settings) {
    // Compared before the new settings are handed over, while the guard still holds the old
    // switch.
    if (settings.enabled != this->settings().enabled)
        p_.chat.queue_chat_line(settings.enabled ? "Room guard enabled" : "Room guard disabled");
    p_.guard.set_settings(settings);
}

void GuardPanel::set_rule_on(GuardRule rule, bool on) {
    edit([&](GuardSettings& s) { rule_common(s, rule).on = on; });
}

void GuardPanel::set_rule_watch(GuardRule rule, bool watch) {
    edit([&](GuardSettings& s) { rule_common(s, rule).watch = watch; });
}

void GuardPanel::set_rule_ops(GuardRule rule, bool ops_too) {
    edit([&](GuardSettings& s) { rule_common(s, rule).ops_too = ops_too; });
}

void GuardPanel::set_rule_points(GuardRule rule, int points) {
    edit([&](GuardSettings& s) { rule_common(s, rule).points = points; });
}

void GuardPanel::set_rule_action(GuardRule rule, RuleAction action) {
    edit([&](GuardSettings& s) { rule_common(s, rule).action = action; });
}

void GuardPanel::set_threshold(GuardThreshold threshold, int value) {
    edit([&](GuardSettings& s) { threshold_info(threshold).of(s) = value; });
}

void GuardPanel::set_ladder_step(std::size_t i, std::optional<Step> step) {
    edit([&](GuardSettings& s) {
        // None at i = 2 of a four-step ladder leaves steps 0 and 1; at i = 0, or past the end,
        // nothing is cut.
        if (!step) {
            // The ladder ends before this step; it keeps at least its first.
            if (i > 0 && i < s.ladder.size()) s.ladder.resize(i);
            return;
        }
        // With two steps, i = 1 replaces the second, while i = 5 appends a third, so the ladder
        // never gets a gap.
        if (i < s.ladder.size()) {
            s.ladder[i] = *step;
        } else {
            s.ladder.push_back(*step);  // a step past the end comes next
        }
    });
}

void GuardPanel::set_expiry_hours(int hours) {
    edit([&](GuardSettings& s) { s.expiry_hours = hours; });
}

void GuardPanel::set_word_ban_points(int points) {
    edit([&](GuardSettings& s) { s.word_ban_points = points; });
}

void GuardPanel::set_shield_on(bool on) {
    edit([&](GuardSettings& s) { s.shield.on = on; });
}

void GuardPanel::set_shield_minutes(int minutes) {
    edit([&](GuardSettings& s) { s.shield.minutes = minutes; });
}

void GuardPanel::set_shield_eject(Step step) {
    edit([&](GuardSettings& s) { s.shield.eject = step; });
}

void GuardPanel::end_shield_click() { p_.guard.end_shield("operator"); }

}  // namespace tovi
