// The "Room Guard" page: it fits the window at every display scale, each control
// is labelled, told and reached by the keyboard, and each changes what it names.

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>

#include "console/page_driving.h"
#include "qt_support/console_fixture.h"
#include "support/engine_probe.h"

namespace tovi {
namespace {

using test::probe;

using Lines = std::vector<std::string>;

// Holds what the tests of the "Room Guard" page share: the page, its scroll area and the lines
// queued for the room. Checks read the core through settings() or the widgets through find(), so a
// test can change one side and look at the other.
class GuardPageTest : public test::ConsoleTest {
protected:
    // The base class sets up the window first, since choose() and find() need it. The chat queue
    // is emptied last, so that lines queued while the page was opened don't show up in a test's
    // first said().
    void SetUp() override {
        ConsoleTest::SetUp();
        choose("opt_guard");
        page = find<QWidget>("frm_guard");
        scroll = find<QScrollArea>("scr_guard");
        probe(engine()).chat().clear();
    }
    // Takes the queued lines and empties the queue, so each call returns only what was said since
    // the call before. A bare said() just throws the lines away.
    Lines said() {
        Lines lines = queued();
        probe(engine()).chat().clear();
        return lines;
    }
    // The controls an operator acts on, a control's own parts left out.
    std::vector<QWidget*> controls() {
        std::vector<QWidget*> out;
        // Walks from each widget up to the page. A widget with a combo box or spin box above it is
        // a part of that control and is skipped, while the box itself stays because the walk
        // begins at its parent.
        for (QWidget* w : page->findChildren<QWidget*>()) {
            bool inner = false;
            for (QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
                inner = inner || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p);
            if (inner) continue;
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                qobject_cast<QAbstractSpinBox*>(w))
                out.push_back(w);
        }
        return out;
    }
    // Qt signals a change only when the value differs from the one shown, so a test has to pass a
    // new number for the page to pass anything on.
    void set_value(const char* spin, int value) {
        auto* s = find<QSpinBox>(spin);
        s->setValue(value);
    }
    // The index is the entry's place in that one list, and the lists differ: Time ban is 3 among a
    // rule's actions, while Kick is 2 and Ban 4 among the ladder's steps. Events are processed
    // afterwards so that deferred updates are in before the test reads.
    void choose_entry(const char* combo, int index) {
        find<QComboBox>(combo)->setCurrentIndex(index);
        QCoreApplication::processEvents();
    }
    // Reads the engine's settings rather than the widgets, so a check proves that the change got
    // through the page to the core.
    const GuardSettings& settings() { return engine().guard().settings(); }

    // Both are null until SetUp has found them.
    QWidget* page = nullptr;
    QScrollArea* scroll = nullptr;
};

// What fits at 100 % fits at every scale (CTest runs this test again at 1, 1.25,
// 1.5 and 2): the column scrolls up and down and is never wider than the page,
// so no control is cut at its right.
TEST_F(GuardPageTest, fits_the_page_across_and_scrolls_only_down) {
    QWidget* content = scroll->widget();
    ASSERT_TRUE(content);
    EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The hint is the width the content needs, the next check the width it got. Both must fit,
    // because with the horizontal bar switched off anything wider could not be scrolled to.
    EXPECT_LE(content->minimumSizeHint().width(), scroll->viewport()->width());
    EXPECT_LE(content->width(), scroll->viewport()->width());
    for (QWidget* w : controls()) {
        // mapTo needs an ancestor of the control, so one outside the scrolled column is measured
        // against the page instead. A control at x 300 that is 120 wide ends at 420, and that must
        // not pass the width of what holds it.
        QWidget* within = content->isAncestorOf(w) ? content : page;
        const QPoint right = w->mapTo(within, QPoint(w->width(), 0));
        EXPECT_LE(right.x(), within->width()) << w->objectName().toStdString();
        if (auto* label = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_GE(label->width(), label->sizeHint().width())
                << label->objectName().toStdString() << " is cut";
        }
    }
    for (QLabel* label : page->findChildren<QLabel*>()) {
        // A wrapping label may rightly be narrower than its hint, and an empty one has no text to
        // cut.
        if (label->wordWrap() || label->text().isEmpty()) continue;
        EXPECT_GE(label->width(), label->sizeHint().width())
            << label->text().toStdString() << " is cut";
    }
    EXPECT_EQ(main->width(), main->minimumWidth()) << "the window did not grow";
}

TEST_F(GuardPageTest, every_control_has_a_tooltip_and_a_name_and_tab_brings_it_into_view) {
    const std::vector<QWidget*> all = controls();
    // Keeps the loops below from passing on an empty or nearly empty list.
    EXPECT_GT(all.size(), 60u);
    for (QWidget* w : all) {
        EXPECT_FALSE(w->toolTip().isEmpty()) << w->objectName().toStdString();
        EXPECT_FALSE(w->objectName().isEmpty());
    }
    // Tab walks the page from its top to its end, each control scrolled into view.
    find<QWidget>("chk_guard")->setFocus(Qt::TabFocusReason);
    std::set<QWidget*> reached;
    // The walk normally ends when the focus leaves the page. The limit of 200 stops it should Tab
    // go round inside the page for ever.
    for (int step = 0; step < 200; ++step) {
        QWidget* now = QApplication::focusWidget();
        ASSERT_TRUE(now);
        if (!page->isAncestorOf(now)) break;
        // When the focus sits on a part that names a proxy, the proxy is recorded, so the whole
        // control counts as reached. The check at the end looks through proxies in the same way.
        reached.insert(now->focusProxy() ? now->focusProxy() : now);
        if (scroll->widget()->isAncestorOf(now)) {
            // Scrolling may follow the focus change only after events have run, so the position is
            // measured after them. The control's whole rectangle must lie inside the viewport.
            QCoreApplication::processEvents();
            const QRect shown(now->mapTo(scroll->viewport(), QPoint(0, 0)), now->size());
            EXPECT_TRUE(scroll->viewport()->rect().contains(shown))
                << now->objectName().toStdString() << " is out of view";
        }
        QTest::keyClick(now, Qt::Key_Tab);
    }
    for (QWidget* w : all) {
        // Tab passes over disabled controls, and in a group of radio buttons it stops at the
        // checked one, so neither the disabled nor the unchecked are expected among those reached.
        if (!w->isEnabled()) continue;
        auto* radio = qobject_cast<QRadioButton*>(w);
        if (radio && !radio->isChecked()) continue;
        const bool found = reached.count(w) || (w->focusProxy() && reached.count(w->focusProxy()));
        EXPECT_TRUE(found) << "Tab never reaches " << w->objectName().toStdString();
    }
}

TEST_F(GuardPageTest, starts_as_a_new_install_and_shows_what_the_core_holds) {
    EXPECT_FALSE(find<QCheckBox>("chk_guard")->isChecked());
    EXPECT_EQ(find<QLabel>("lbl_guard_shield")->text(), "Wave shield: off");
    EXPECT_FALSE(find<QPushButton>("cmd_guard_shield_off")->isEnabled());
    EXPECT_EQ(find<QSpinBox>("txt_guard_flood_lines")->value(), 6);
    EXPECT_EQ(find<QSpinBox>("txt_guard_flood_seconds")->value(), 10);
    EXPECT_EQ(find<QSpinBox>("txt_guard_repeat_percent")->value(), 90);
    EXPECT_EQ(find<QSpinBox>("txt_guard_wave_joins")->value(), 5);
    EXPECT_EQ(find<QComboBox>("cmb_guard_flood_action")->currentText(), "Ladder");
    EXPECT_FALSE(find<QSpinBox>("txt_guard_flood_minutes")->isEnabled());
    const char* const ladder[] = {"Warn", "Warn", "Time ban", "Ban", "End"};
    // A new install has four steps, so the fifth box reads End. The box just past the last step is
    // enabled for adding one, and those beyond it are not: four steps enable box 5 but not box 6.
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        EXPECT_EQ(find<QComboBox>(("cmb_guard_step" + n).c_str())->currentText(), ladder[i]) << n;
    }
    EXPECT_EQ(find<QSpinBox>("txt_guard_step3_minutes")->value(), 10);
    EXPECT_TRUE(find<QComboBox>("cmb_guard_step5")->isEnabled()) << "the next step can be added";
    EXPECT_FALSE(find<QComboBox>("cmb_guard_step6")->isEnabled());
    EXPECT_EQ(find<QSpinBox>("txt_guard_expiry")->value(), 24);
    EXPECT_EQ(find<QComboBox>("cmb_guard_shield_eject")->currentText(), "Time ban");
    EXPECT_EQ(find<QSpinBox>("txt_guard_shield_eject_minutes")->value(), 60);

    // Set behind the page, as a settings file sets it: shown, nothing said.
    run([&] {
        GuardSettings g;
        g.enabled = true;
        g.caps.letters = 25;
        g.ladder = {Step::kick()};
        probe(engine()).guard().set_settings(g);
        // Five different names reach the default of 5 joins, so the fifth turns the shield on. The
        // one-step ladder set above likewise leaves box 2 enabled and box 3 disabled.
        for (const char* n : {"A1", "A2", "A3", "A4", "A5"}) probe(engine()).guard().joined(n);
    });
    EXPECT_TRUE(find<QCheckBox>("chk_guard")->isChecked());
    EXPECT_EQ(find<QSpinBox>("txt_guard_caps_letters")->value(), 25);
    EXPECT_EQ(find<QComboBox>("cmb_guard_step1")->currentText(), "Kick");
    EXPECT_TRUE(find<QComboBox>("cmb_guard_step2")->isEnabled());
    EXPECT_FALSE(find<QComboBox>("cmb_guard_step3")->isEnabled());
    EXPECT_EQ(find<QLabel>("lbl_guard_shield")->text(), "Wave shield: on, 10:00 left");
    EXPECT_TRUE(find<QPushButton>("cmd_guard_shield_off")->isEnabled());
}

// Unlike the boxes of "Tovi2 Settings", a tick turns it on: it is on for a new install,
// and it does not wait for the guard to be on.
TEST_F(GuardPageTest, the_eject_queue_box_is_ticked_when_on_and_says_nothing_in_the_room) {
    auto* queue = find<QCheckBox>("chk_eject_queue");
    EXPECT_EQ(queue->text(), "Eject queue");
    EXPECT_FALSE(queue->toolTip().isEmpty());
    EXPECT_EQ(queue->accessibleDescription(), queue->toolTip());
    EXPECT_TRUE(scroll->widget()->isAncestorOf(queue));
    EXPECT_TRUE(queue->isChecked());
    // The box starts ticked, so the click turns the queue off and the Space key below turns it on
    // again. The single said() check covers both changes.
    click("chk_eject_queue");
    EXPECT_FALSE(engine().switches().eject_queue());
    EXPECT_FALSE(queue->isChecked());
    queue->setFocus();
    QTest::keyClick(queue, Qt::Key_Space);
    EXPECT_TRUE(engine().switches().eject_queue());
    EXPECT_TRUE(said().empty());
    run([this] { probe(engine()).switches().set_eject_queue(false); });
    EXPECT_FALSE(queue->isChecked());
}

TEST_F(GuardPageTest, each_control_changes_what_it_names) {
    click("chk_guard");
    EXPECT_TRUE(settings().enabled);
    // Besides checking the announcement, this empties the queue, so the later check for silence
    // covers all the settings changed between the two.
    EXPECT_EQ(said(), Lines{"Room guard enabled"});

    click("chk_guard_flood_watch");
    EXPECT_TRUE(settings().flood.common.watch);
    click("chk_guard_caps_on");
    EXPECT_FALSE(settings().caps.common.on);
    click("chk_guard_wave_ops");
    EXPECT_TRUE(settings().wave.common.ops_too);
    set_value("txt_guard_repeat_points", 3);
    EXPECT_EQ(settings().repeat.common.points, 3);
    set_value("txt_guard_long_characters", 500);
    EXPECT_EQ(settings().long_line.characters, 500);
    set_value("txt_guard_wave_letters", 30);
    EXPECT_EQ(settings().wave.letters, 30);

    // A rule's own action, and the minutes of its time ban.
    set_value("txt_guard_flood_minutes", 25);
    // The 25 is kept in the box while the action is still Ladder. Choosing Time ban then takes it
    // up as time_ban(25), and from there a new number changes the action at once, as the 40 shows.
    EXPECT_TRUE(settings().flood.common.action.ladder) << "minutes alone change no action";
    choose_entry("cmb_guard_flood_action", 3);  // Time ban
    EXPECT_EQ(settings().flood.common.action, (RuleAction{false, Step::time_ban(25)}));
    EXPECT_TRUE(find<QSpinBox>("txt_guard_flood_minutes")->isEnabled());
    set_value("txt_guard_flood_minutes", 40);
    EXPECT_EQ(settings().flood.common.action, (RuleAction{false, Step::time_ban(40)}));
    choose_entry("cmb_guard_flood_action", 0);
    EXPECT_TRUE(settings().flood.common.action.ladder);

    // The ladder: a step changed, one added after its end, the end moved up.
    choose_entry("cmb_guard_step2", 2);  // Kick
    // The default ladder is warn, warn, time ban 10, ban. Box 2 replaces the second step, and box
    // 5, just past the end, appends a fifth.
    choose_entry("cmb_guard_step5", 4);  // Ban
    EXPECT_EQ(settings().ladder, (std::vector<Step>{Step::warn(), Step::kick(), Step::time_ban(10),
                                                    Step::ban(), Step::ban()}));
    set_value("txt_guard_step3_minutes", 90);
    // End in box 4 drops that step and all after it, so five steps become three. The same index in
    // box 1 removes nothing, and the box goes back to showing Warn.
    choose_entry("cmb_guard_step4", 0);  // End
    EXPECT_EQ(settings().ladder,
              (std::vector<Step>{Step::warn(), Step::kick(), Step::time_ban(90)}));
    choose_entry("cmb_guard_step1", 0);  // the first step always stays
    EXPECT_EQ(settings().ladder.size(), 3u);
    EXPECT_EQ(find<QComboBox>("cmb_guard_step1")->currentText(), "Warn");

    set_value("txt_guard_expiry", 48);
    set_value("txt_guard_wordban", 2);
    // The shield is on by default, so this click turns it off, which is the false in the Shield
    // compared below.
    click("chk_guard_shield");
    set_value("txt_guard_shield_minutes", 5);
    choose_entry("cmb_guard_shield_eject", 2);  // Ban
    EXPECT_EQ(settings().expiry_hours, 48);
    EXPECT_EQ(settings().word_ban_points, 2);
    EXPECT_EQ(settings().shield, (GuardSettings::Shield{false, 5, Step::ban()}));
    EXPECT_TRUE(said().empty());

    // This box works the other way round: clicking it disables the warn switch, and unlike the
    // guard's settings above, the change is announced.
    click("dis_warn");
    EXPECT_TRUE(engine().state().disabled(Switch::warn));
    EXPECT_EQ(said(), Lines{"Warn disabled"});
}

TEST_F(GuardPageTest, the_shield_button_turns_it_off_and_the_room_hears_it) {
    run([&] {
        probe(engine()).guard_panel().set_enabled(true);
        for (const char* n : {"A1", "A2", "A3", "A4", "A5"}) probe(engine()).guard().joined(n);
    });
    // Drops what enabling the guard and the five joins queued, so that only the button's own line
    // is left to compare.
    said();
    click("cmd_guard_shield_off");
    EXPECT_FALSE(engine().guard().shield_on());
    EXPECT_EQ(said(), Lines{"Room guard: wave shield off"});
    EXPECT_EQ(find<QLabel>("lbl_guard_shield")->text(), "Wave shield: off");
    EXPECT_FALSE(find<QPushButton>("cmd_guard_shield_off")->isEnabled());
    // The newest history row must name the operator as the one who turned the shield off.
    EXPECT_EQ(engine().history().rows().back().who, "operator");
}

}  // namespace
}  // namespace tovi
