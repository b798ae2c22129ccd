/*
 * Builds the room guard's settings page, turns the user's changes into calls on the guard and
 * switch panels, and shows the engine's state. The constructor makes the boxes, with rule_box()
 * and its siblings storing the widget pointers that wire() and refresh() use later, so wire()
 * comes last. Steps travel both ways as a row in a drop-down list plus a minutes field: step_of()
 * turns the pair into a Step, show_step() turns a Step back into the pair. How far the rows are
 * shifted against kKinds differs between lists, and box, handler and refresh() have to agree on
 * it.
 */
#include "console/guard_page.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <optional>
#include <string>

#include "console/widgets.h"
#include "console/wiring.h"
#include "engine/engine.h"
#include "operator/captions.h"
#include "operator/switches.h"

namespace tovi {

namespace {

// The kinds of a step in the order the drop-down lists offer them.
constexpr std::array<StepKind, 4> kKinds{StepKind::warn, StepKind::kick, StepKind::time_ban,
                                         StepKind::ban};
// Has to stay in step with kKinds: the name at i is the caption of the kind at i, and the lists
// are filled from here while the handlers look up there.
constexpr std::array<const char*, 4> kKindNames{"Warn", "Kick", "Time ban", "Ban"};

// Finds a kind's place in kKinds, from 0 for warn to 3 for ban; show_step() adds the list's own
// shift. A kind not in the table falls back to 0.
int kind_index(StepKind k) {
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        if (kKinds[i] == k) return static_cast<int>(i);
    }
    return 0;
}

// Minutes count for a time ban alone. A kick chosen while the field still holds 30 becomes {kick,
// 0}, so the leftover number does not reach the settings.
Step step_of(StepKind kind, int minutes) {
    return kind == StepKind::time_ban ? Step::time_ban(minutes) : Step{kind, 0};
}

QSpinBox* number(const char* object_name, const QString& accessible, guard_bounds::Range range,
                 const QString& suffix, const QString& tip, QWidget* parent) {
    auto* spin = named(new QSpinBox(parent), object_name, accessible);
    // A new spin box holds 0, and a range starting above that moves it to the minimum. No handler
    // hears of the change, as wire() connects the field later.
    spin->setRange(range.min, range.max);
    spin->setSuffix(suffix);
    spin->setToolTip(tip);
    // One change when the value is set, not one per digit typed.
    spin->setKeyboardTracking(false);
    return spin;
}

// A titled group of the column, with its grid spaced as the page's others are.
QGridLayout* group_grid(QGroupBox* box, const char* object_name) {
    box->setObjectName(object_name);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    return grid;
}

QLabel* label_for(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

}  // namespace

GuardPage::GuardPage(Console& console, QWidget* parent) : Page(console, "frm_guard", parent) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    page->setSpacing(3);

    // Always in view: the guard's switch and the shield.
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    chk_guard_ = check_box("Room guard on", "chk_guard", this);
    chk_guard_->setToolTip("The room guard as a whole: off, nothing below acts");
    lbl_guard_shield_ = label("Wave shield: off", "lbl_guard_shield", this);
    lbl_guard_shield_->setToolTip("Whether the wave shield is on, and how long it has left");
    cmd_guard_shield_off_ = button("Shield off", "cmd_guard_shield_off", this);
    cmd_guard_shield_off_->setToolTip("Turn the wave shield off before its time");
    top->addWidget(chk_guard_);
    top->addWidget(lbl_guard_shield_, 1);
    top->addWidget(cmd_guard_shield_off_);
    page->addLayout(top);

    scroll_ = named(new QScrollArea(this), "scr_guard", "Room guard settings");
    // The content is kept to the width of the view, so the help texts wrap. That matters because
    // the horizontal bar is off and there would be none to reach anything wider with.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll_);
    content->setObjectName("guard_content");
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 2, 0);
    column->setSpacing(4);
    auto* help = label(
        "Each rule adds points to a name; the ladder says what each count does. Watch only: "
        "the rule writes what it would have done to the History page and does nothing in "
        "the room. Ops and immune names are never judged, unless a rule includes ops.",
        "lbl_guard_help", content);
    help->setWordWrap(true);
    column->addWidget(help);
    // The queue serves the lists' ejects as well as the guard's, so it works with
    // the guard off too.
    chk_eject_queue_ = check_box("Eject queue", "chk_eject_queue", content);
    chk_eject_queue_->setToolTip(
        "Ticked, an automatic eject that comes during the ban pause waits and is sent when "
        "the pause ends; unticked, that offender is let go (the guard on or off)");
    chk_eject_queue_->setAccessibleDescription(chk_eject_queue_->toolTip());
    column->addWidget(chk_eject_queue_);
    // The rules on one name's lines first, the room's wave last.
    constexpr GuardRule kShown[] = {GuardRule::flood, GuardRule::repeat, GuardRule::caps,
                                    GuardRule::long_line, GuardRule::wave};
    // kShown is read up to kGuardRuleCount, so a new rule needs a place in it too. The rule is
    // written into the row first, because rule_box() reads it there to choose captions, object
    // names and thresholds.
    for (std::size_t i = 0; i < kGuardRuleCount; ++i) {
        rules_[i].rule = kShown[i];
        column->addWidget(rule_box(rules_[i], content));
    }
    column->addWidget(ladder_box(content));
    column->addWidget(shield_box(content));
    column->addWidget(commands_box(content));
    column->addStretch(1);
    // Done once the layout is in place, as QScrollArea requires; the scroll area owns content from
    // here on.
    scroll_->setWidget(content);
    page->addWidget(scroll_, 1);
    // The control the keyboard reaches is brought whole into view, a number field
    // with its frame (the scroll area alone shows only its caret).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The signal speaks for the whole application: now is null when no widget has the focus,
        // and controls outside the scrolled part need no scrolling.
        if (!now || !scroll_->widget()->isAncestorOf(now)) return;
        QWidget* control = now;
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(now->parentWidget())) control = spin;
        // Its middle, with half its size and a little more around it: the whole of
        // it (ensureWidgetVisible would take a field's caret for the field).
        const QPoint middle = control->mapTo(scroll_->widget(), control->rect().center());
        // The margins reach from the middle to 4 pixels past the edges: a field 50 wide and 20
        // high gets 29 and 14.
        scroll_->ensureVisible(middle.x(), middle.y(), control->width() / 2 + 4,
                               control->height() / 2 + 4);
    });
    wire();
}

// Makes the group for the rule already set in row and stores its widgets there. Object names are
// put together from the rule's key, so changing a key renames the widgets as well.
QWidget* GuardPage::rule_box(RuleRow& row, QWidget* parent) {
    const RuleInfo& rule = rule_info(row.rule);
    const std::string key(rule.key);  // chk_guard_flood_on, ...
    auto* box = new QGroupBox(qs(rule.caption), parent);
    box->setObjectName(("grp_guard_" + key).c_str());
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(6, 2, 6, 4);
    column->setSpacing(2);
    const QString name = qs(rule.name);

    // Its switches and points.
    row.on = check_box("On", ("chk_guard_" + key + "_on").c_str(), box);
    row.on->setToolTip("Whether the " + name + " rule judges the room's lines");
    row.watch = check_box("Watch only", ("chk_guard_" + key + "_watch").c_str(), box);
    row.watch->setToolTip("Write what the " + name +
                          " rule would do to the History page, and do nothing in the room");
    row.ops = check_box("Ops too", ("chk_guard_" + key + "_ops").c_str(), box);
    row.ops->setToolTip("Judge the ops' lines too (immune names never)");
    row.points = number(("txt_guard_" + key + "_points").c_str(), "Points", guard_bounds::kPoints,
                        "", "The points each hit of the " + name + " rule adds", box);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(row.on);
    top->addWidget(row.watch);
    top->addWidget(row.ops);
    top->addStretch(1);
    top->addWidget(label_for("Points:", row.points, box));
    top->addWidget(row.points);
    column->addLayout(top);

    // What a hit does, then the rule's numbers, two to a row.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    row.action.kind = named(new QComboBox(box), ("cmb_guard_" + key + "_action").c_str(), "Action");
    // Ladder takes row 0, so the kinds stand one further down than in kKinds: Time ban is row 3
    // here and kKinds[2] there. The handler in wire() takes the 1 off and refresh() adds it.
    row.action.kind->addItem("Ladder");
    for (const char* k : kKindNames) row.action.kind->addItem(k);
    row.action.kind->setToolTip(
        "What a hit does: the ladder's step for the new count, or always the same");
    row.action.minutes = number(("txt_guard_" + key + "_minutes").c_str(), "Minutes",
                                guard_bounds::kMinutes, " min", "How long its time ban lasts", box);
    grid->addWidget(label_for("Action:", row.action.kind, box), 0, 0);
    grid->addWidget(row.action.kind, 0, 1);
    grid->addWidget(label_for("Minutes:", row.action.minutes, box), 0, 2);
    grid->addWidget(row.action.minutes, 0, 3);
    int place = 0;
    for (const ThresholdInfo& t : threshold_table()) {
        // One table serves the rules together; a threshold of another rule is passed over without
        // using up a place in the grid.
        if (t.rule != row.rule) continue;
        auto* spin = number(("txt_guard_" + key + "_" + std::string(t.name)).c_str(), qs(t.caption),
                            t.range, qs(t.suffix), qs(t.tip), box);
        row.thresholds.push_back({t.id, spin});
        // Row 0 is the action's, hence the 1. Place 0 lands in row 1, columns 0 and 1; place 1 in
        // row 1, columns 2 and 3; place 2 starts row 2.
        const int r = 1 + place / 2;
        const int c = (place % 2) * 2;
        grid->addWidget(label_for(qs(t.caption) + ":", spin, box), r, c);
        grid->addWidget(spin, r, c + 1);
        ++place;
    }
    grid->setColumnStretch(4, 1);
    column->addLayout(grid);
    return box;
}

// Makes one row for each possible step, then the settings for points as a whole. Steps are counted
// from 0 in the code and from 1 in captions and object names, so steps_[0] is "Step 1" and
// cmb_guard_step1.
QWidget* GuardPage::ladder_box(QWidget* parent) {
    auto* box = new QGroupBox("Ladder: what each count of points does", parent);
    QGridLayout* grid = group_grid(box, "grp_guard_ladder");
    for (std::size_t i = 0; i < kLadderRows; ++i) {
        const std::string n = std::to_string(i + 1);
        StepChoice& s = steps_[i];
        s.kind = named(new QComboBox(box), ("cmb_guard_step" + n).c_str(), "Step " + qs(n));
        s.kind->addItem("End");
        for (const char* k : kKindNames) s.kind->addItem(k);
        s.kind->setToolTip("What the " + qs(n) +
                           (i == 0   ? "st"
                            : i == 1 ? "nd"
                            : i == 2 ? "rd"
                                     : "th") +
                           " point does; End: the step before goes on for every count after it");
        s.minutes =
            number(("txt_guard_step" + n + "_minutes").c_str(), "Minutes of step " + qs(n),
                   guard_bounds::kMinutes, " min", "How long this step's time ban lasts", box);
        const int r = static_cast<int>(i);
        grid->addWidget(label_for("Step " + qs(n) + ":", s.kind, box), r, 0);
        grid->addWidget(s.kind, r, 1);
        grid->addWidget(s.minutes, r, 2, 1, 2);
    }
    const int after = static_cast<int>(kLadderRows);
    txt_guard_expiry_ = number("txt_guard_expiry", "Points last", guard_bounds::kExpiryHours, " h",
                               "A name's points are forgotten after this long without a hit", box);
    grid->addWidget(label_for("Points last:", txt_guard_expiry_, box), after, 0);
    grid->addWidget(txt_guard_expiry_, after, 1);
    txt_guard_wordban_ =
        number("txt_guard_wordban", "Word ban points", guard_bounds::kWordBanPoints, "",
               "Points a word ban's eject adds to the name (0: none)", box);
    grid->addWidget(label_for("Word ban points:", txt_guard_wordban_, box), after + 1, 0);
    grid->addWidget(txt_guard_wordban_, after + 1, 1);
    lbl_guard_points_ = label("Names with points: 0", "lbl_guard_points", box);
    lbl_guard_points_->setToolTip("How many names have points now");
    grid->addWidget(lbl_guard_points_, after + 2, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    return box;
}

QWidget* GuardPage::shield_box(QWidget* parent) {
    auto* box = new QGroupBox("Wave shield", parent);
    QGridLayout* grid = group_grid(box, "grp_guard_shield");
    chk_guard_shield_ = check_box("On when a wave comes", "chk_guard_shield", box);
    chk_guard_shield_->setToolTip(
        "A wave turns the shield on: names that came with it and say its line are ejected, "
        "and new names are held to half the thresholds");
    txt_guard_shield_minutes_ =
        number("txt_guard_shield_minutes", "For", guard_bounds::kShieldMinutes, " min",
               "How long the shield stays on after a wave", box);
    grid->addWidget(chk_guard_shield_, 0, 0, 1, 2);
    grid->addWidget(label_for("For:", txt_guard_shield_minutes_, box), 0, 2);
    grid->addWidget(txt_guard_shield_minutes_, 0, 3);
    shield_eject_.kind = named(new QComboBox(box), "cmb_guard_shield_eject", "Eject as");
    // Starts at 1 to leave Warn out, since a warning ejects nobody. The rows are therefore Kick 0,
    // Time ban 1 and Ban 2, one less than in kKinds, the opposite shift to the other lists.
    for (std::size_t i = 1; i < kKindNames.size(); ++i) shield_eject_.kind->addItem(kKindNames[i]);
    shield_eject_.kind->setToolTip("How the shield ejects a name of the wave");
    shield_eject_.minutes =
        number("txt_guard_shield_eject_minutes", "Minutes", guard_bounds::kMinutes, " min",
               "How long the shield's time ban lasts", box);
    grid->addWidget(label_for("Eject as:", shield_eject_.kind, box), 1, 0);
    grid->addWidget(shield_eject_.kind, 1, 1);
    grid->addWidget(label_for("Minutes:", shield_eject_.minutes, box), 1, 2);
    grid->addWidget(shield_eject_.minutes, 1, 3);
    grid->setColumnStretch(4, 1);
    return box;
}

// Makes the boxes that turn commands off: a tick means disabled, so unlike the rules' On boxes, an
// empty box is the working state.
QWidget* GuardPage::commands_box(QWidget* parent) {
    auto* box = new QGroupBox("Commands", parent);
    box->setObjectName("grp_guard_commands");
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(6, 2, 6, 4);
    column->setSpacing(2);
    auto* help =
        label("Help: -Check a command to disable it for all users", "lbl_guard_commands", box);
    help->setWordWrap(true);
    column->addWidget(help);
    auto* row = new QHBoxLayout;
    // The same order is written again in wire() and refresh(); box i stands for entry i in all
    // three. Were one changed alone, a box would show one command and set another.
    const Switch switches[] = {Switch::warn, Switch::strikes, Switch::pardon, Switch::shield};
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const SwitchInfo& info = switch_info(switches[i]);
        commands_[i] = check_box(qs(info.caption), std::string(info.object_name).c_str(), box);
        commands_[i]->setToolTip("Disable " + qs(info.caption) + " for all users");
        row->addWidget(commands_[i]);
    }
    row->addStretch(1);
    column->addLayout(row);
    return box;
}

// Joins each control to the panel method that stores its value. The handlers capture small copies
// and pointers to minutes fields, never a reference to a loop's variable, since the loops are over
// by the time a handler runs.
void GuardPage::wire() {
    on_toggle(console(), chk_guard_, [](Panels& p, bool on) { p.guard.set_enabled(on); });
    on_toggle(console(), chk_eject_queue_,
              [](Panels& p, bool on) { p.switches.set_eject_queue(on); });
    on_press(console(), cmd_guard_shield_off_, [](Panels& p) { p.guard.end_shield_click(); });
    for (RuleRow& row : rules_) {
        const GuardRule rule = row.rule;
        on_toggle(console(), row.on, [rule](Panels& p, bool on) { p.guard.set_rule_on(rule, on); });
        on_toggle(console(), row.watch,
                  [rule](Panels& p, bool on) { p.guard.set_rule_watch(rule, on); });
        on_toggle(console(), row.ops,
                  [rule](Panels& p, bool on) { p.guard.set_rule_ops(rule, on); });
        on_number(console(), row.points,
                  [rule](Panels& p, int v) { p.guard.set_rule_points(rule, v); });
        QSpinBox* minutes = row.action.minutes;
        // Row 0, or one past the last kind, gives the default action, which stands for the Ladder
        // entry. Row 3 with 10 in the field gives a fixed time ban of 10 minutes; the number is
        // read when the choice is made, not when the handler is connected.
        on_choose(console(), row.action.kind, [rule, minutes](Panels& p, std::size_t index) {
            if (index == 0 || index > kKinds.size()) {
                p.guard.set_rule_action(rule, RuleAction{});
                return;
            }
            p.guard.set_rule_action(
                rule, {.ladder = false, .fixed = step_of(kKinds[index - 1], minutes->value())});
        });
        // A new number of minutes counts only while the stored fixed step is a time ban. Without
        // the test, the call below would turn a fixed warn or kick into a time ban.
        on_number(console(), minutes, [rule](Panels& p, int v) {
            if (rule_common(p.guard.settings(), rule).action.fixed.kind != StepKind::time_ban)
                return;
            p.guard.set_rule_action(rule, {.ladder = false, .fixed = Step::time_ban(v)});
        });
        for (const auto& [threshold, spin] : row.thresholds) {
            on_number(console(), spin,
                      [t = threshold](Panels& p, int v) { p.guard.set_threshold(t, v); });
        }
    }
    for (std::size_t i = 0; i < kLadderRows; ++i) {
        QSpinBox* minutes = steps_[i].minutes;
        // Works as for a rule's action, but row 0 is End and passes no step at all. i counts from
        // 0, so "Step 3" on the page sets index 2.
        on_choose(console(), steps_[i].kind, [i, minutes](Panels& p, std::size_t index) {
            if (index == 0 || index > kKinds.size()) {
                p.guard.set_ladder_step(i, std::nullopt);
                return;
            }
            p.guard.set_ladder_step(i, step_of(kKinds[index - 1], minutes->value()));
        });
        on_number(console(), minutes, [i](Panels& p, int v) {
            const auto& ladder = p.guard.settings().ladder;
            // Rows past the ladder's end have no step to change, hence the size test before the
            // access: with two steps, i = 2 is dropped. The kind is tested for the same reason as
            // with the rules.
            if (i < ladder.size() && ladder[i].kind == StepKind::time_ban)
                p.guard.set_ladder_step(i, Step::time_ban(v));
        });
    }
    on_number(console(), txt_guard_expiry_, [](Panels& p, int v) { p.guard.set_expiry_hours(v); });
    on_number(console(), txt_guard_wordban_,
              [](Panels& p, int v) { p.guard.set_word_ban_points(v); });
    on_toggle(console(), chk_guard_shield_, [](Panels& p, bool on) { p.guard.set_shield_on(on); });
    on_number(console(), txt_guard_shield_minutes_,
              [](Panels& p, int v) { p.guard.set_shield_minutes(v); });
    QSpinBox* shield_minutes = shield_eject_.minutes;
    on_choose(console(), shield_eject_.kind, [shield_minutes](Panels& p, std::size_t index) {
        // Makes up for the missing Warn: row 0 is kKinds[1], a kick, and row 2 is kKinds[3], a
        // ban. Row 3 has no kind and changes nothing.
        if (index + 1 >= kKinds.size()) return;
        p.guard.set_shield_eject(step_of(kKinds[index + 1], shield_minutes->value()));
    });
    on_number(console(), shield_minutes, [](Panels& p, int v) {
        if (p.guard.settings().shield.eject.kind == StepKind::time_ban)
            p.guard.set_shield_eject(Step::time_ban(v));
    });
    const Switch switches[] = {Switch::warn, Switch::strikes, Switch::pardon, Switch::shield};
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        on_toggle(console(), commands_[i],
                  [s = switches[i]](Panels& p, bool checked) { p.switches.set(s, checked); });
    }
}

namespace {

// A step shown in its drop-down list (`first` is the index of the first kind) and
// its minutes, which only a time ban takes.
void show_step(QComboBox* kind, QSpinBox* minutes, const Step& step, int first) {
    // A time ban, at 2 in kKinds, is row 3 where first is 1 and row 1 in the shield's list, where
    // first is -1.
    show_index(kind, first + kind_index(step.kind));
    const bool timed = step.kind == StepKind::time_ban;
    minutes->setEnabled(timed);
    // For the other kinds the greyed field keeps its last number, so choosing Time ban again
    // starts from it.
    if (timed) show_value(minutes, step.minutes);
}

}  // namespace

// Copies one way, from the engine into the widgets. Settings come from the guard panel, while the
// shield's state and the names with points come from engine.guard().
void GuardPage::refresh() {
    const Engine& engine = console().engine();
    const GuardPanel& panel = engine.guard_panel();
    const GuardSettings& s = panel.settings();
    show_checked(chk_guard_, s.enabled);
    show_checked(chk_eject_queue_, engine.switches().eject_queue());
    show_text(lbl_guard_shield_, shield_caption(engine.guard()));
    cmd_guard_shield_off_->setEnabled(engine.guard().shield_on());
    for (RuleRow& row : rules_) {
        const RuleCommon& c = rule_common(s, row.rule);
        show_checked(row.on, c.on);
        show_checked(row.watch, c.watch);
        show_checked(row.ops, c.ops_too);
        show_value(row.points, c.points);
        // On the ladder the rule's own minutes have no meaning, since each step brings its own;
        // the field is greyed but keeps its number.
        if (c.action.ladder) {
            show_index(row.action.kind, 0);
            row.action.minutes->setEnabled(false);
        } else {
            show_step(row.action.kind, row.action.minutes, c.action.fixed, 1);
        }
        for (const auto& [threshold, spin] : row.thresholds)
            show_value(spin, threshold_value(threshold_info(threshold), s));
    }
    for (std::size_t i = 0; i < kLadderRows; ++i) {
        StepChoice& step = steps_[i];
        if (i < s.ladder.size()) {
            step.kind->setEnabled(true);
            show_step(step.kind, step.minutes, s.ladder[i], 1);
            continue;
        }
        // The first step after the ladder's end can be chosen; those after it not yet.
        show_index(step.kind, 0);
        // Keeps the ladder free of gaps: with two steps, rows 0 and 1 show them, row 2 can be
        // chosen, and rows from 3 on are greyed at End until the one before is set. A full ladder
        // leaves no such row.
        step.kind->setEnabled(i == s.ladder.size());
        step.minutes->setEnabled(false);
    }
    show_text(lbl_guard_points_, points_caption(engine.guard()));
    show_value(txt_guard_expiry_, s.expiry_hours);
    show_value(txt_guard_wordban_, s.word_ban_points);
    show_checked(chk_guard_shield_, s.shield.on);
    show_value(txt_guard_shield_minutes_, s.shield.minutes);
    show_step(shield_eject_.kind, shield_eject_.minutes, s.shield.eject, -1);
    const Switch switches[] = {Switch::warn, Switch::strikes, Switch::pardon, Switch::shield};
    for (std::size_t i = 0; i < commands_.size(); ++i)
        show_checked(commands_[i], engine.state().disabled(switches[i]));
}

}  // namespace tovi
