/*
 * Plays the operator on the ops page and compares what the widgets show with what the engine
 * holds. Ops come in through the Add button, straight into the engine state, or by a command from
 * the room; the tests then click rows, boxes and modes. Flags are compared as strings with one
 * letter per permission: boxes() reads them from the check boxes and ops() from the engine, so a
 * box that merely looks changed is told apart from a change that was stored. Lines meant for the
 * room are read through said(), which empties the queue.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>

#include "console/page_driving.h"
#include "qt_support/console_fixture.h"
#include "support/permission_letters.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

// The boxes by OpPermission: imm unimm op deop ban unban kick akw rkw tban abadd abremove,
// then the room guard's warn strikes pardon shield.
constexpr const char* kBoxNames[kPermissionCount] = {
    "chk_imm_per",  "chk_unimm_per",   "chk_op_per",     "chk_deop_per",
    "chk_ban_per",  "chk_unban_per",   "chk_kick_per",   "chk_akw_per",
    "chk_rkw_per",  "chk_tban_per",    "chk_abadd_per",  "chk_abremove_per",
    "chk_warn_per", "chk_strikes_per", "chk_pardon_per", "chk_shield_per",
};

using test::flags;
using test::letters;

class OpsPageTest : public test::ConsoleTest {
protected:
    // The base SetUp has to come first, because choose() and engine() work on what it sets up. The
    // queue is cleared last, so that the first said() of a test returns nothing left over from
    // starting.
    void SetUp() override {
        ConsoleTest::SetUp();
        choose("opt_ops");
        probe(engine()).chat().clear();
    }
    // The lines queued for the room since the last take.
    std::vector<std::string> said() {
        // The lines are taken into a vector of their own before the queue is cleared. A second
        // call straight after returns nothing, so each check sees what was queued since the one
        // before.
        std::vector<std::string> lines = queued();
        probe(engine()).chat().clear();
        return lines;
    }
    QListView* list() { return find<QListView>("lst_ops"); }
    std::string label(const char* name) { return find<QLabel>(name)->text().toStdString(); }
    // What the boxes show, in OpPermission order, as letters() writes flags.
    std::string boxes() {
        // Letter i belongs to the box kBoxNames[i], and a checked box gives T. Counting from 0,
        // FFFFTFFFFFFT therefore means that Ban (4) and AB remove (11) are checked, which stands
        // for withdrawn.
        PermissionFlags shown{};
        for (std::size_t i = 0; i < kPermissionCount; ++i)
            shown[i] = find<QCheckBox>(kBoxNames[i])->isChecked();
        return letters(shown);
    }
    // Reads the engine and not the widgets. Each op ends with a space, the last one too, so an
    // expected string needs that trailing space.
    std::string ops() {
        std::string out;
        for (const Op& op : engine().state().ops())
            out += op.name + ":" + letters(op.withdrawn) + " ";
        return out;
    }
    // The typed name is queued before the click, because the prompt that takes it opens while the
    // click is handled. An empty string stands for a cancelled prompt.
    void add(const std::string& typed) {
        dialogs->inputs.push_back(typed);
        click("cmd_op_add");
    }
    // Goes round the Add button, so no prompt opens and no op'd line reaches the room; a later
    // said() then holds the lines of the clicks under test.
    void give_ops(const std::vector<std::pair<std::string, std::string_view>>& listed) {
        run([&] {
            for (const auto& [name, f] : listed) probe(engine()).state().append_op(name, flags(f));
        });
    }
    // Picks a mode with the keyboard, as a drop-down list without typing allows.
    void choose_mode(int entry) {
        // Steps from the current entry with the arrow keys, so at most one of the two loops does
        // anything: from 0 to 2 it presses Down twice. The entry has to exist in the list, because
        // the index stops at either end and a loop waiting for 3 would never finish.
        auto* combo = find<QComboBox>("cmb_perm");
        combo->setFocus();
        while (combo->currentIndex() < entry) QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > entry) QTest::keyClick(combo, Qt::Key_Up);
    }
};

TEST_F(OpsPageTest, the_page_starts_empty_with_its_captions) {
    EXPECT_EQ(label("lbl_cur_ops"), "Current Ops: 0");
    EXPECT_EQ(label("lbl_userper"), "Extra permissions for: N/A");
    EXPECT_EQ(label("Label11"), "Help: -Check a permissions to disable it for that user");
    EXPECT_EQ(label("Label9"), "Apply permissions to");
    EXPECT_EQ(find<QAbstractButton>("cmd_op_add")->text(), "Add op");
    EXPECT_EQ(find<QAbstractButton>("cmd_op_remove")->text(), "Remove op");
    EXPECT_EQ(list()->accessibleName(), "Current Ops");
    auto* combo = find<QComboBox>("cmb_perm");
    EXPECT_FALSE(combo->isEditable());
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), "Current user");
    EXPECT_EQ(combo->itemText(1), "All users");
    EXPECT_EQ(combo->itemText(2), "Default");
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(boxes(), "FFFFFFFFFFFF");
    const std::pair<const char*, const char*> captions[] = {
        {"chk_ban_per", "Ban"},       {"chk_unban_per", "Unban"},
        {"chk_op_per", "Op"},         {"chk_deop_per", "Deop"},
        {"chk_imm_per", "Imm"},       {"chk_unimm_per", "Unimm"},
        {"chk_akw_per", "Add word"},  {"chk_rkw_per", "Remove word"},
        {"chk_abadd_per", "AB add"},  {"chk_abremove_per", "AB remove"},
        {"chk_tban_per", "Time ban"}, {"chk_kick_per", "Kick"},
        {"chk_warn_per", "Warn"},     {"chk_strikes_per", "Strikes"},
        {"chk_pardon_per", "Pardon"}, {"chk_shield_per", "Shield off"},
    };
    for (const auto& [name, caption] : captions) EXPECT_EQ(find<QCheckBox>(name)->text(), caption);
}

TEST_F(OpsPageTest, tab_walks_the_list_the_buttons_the_boxes_by_column_and_the_mode) {
    // Tab goes down the boxes in the order they stand on the page, which differs from the
    // OpPermission order of kBoxNames (Ban comes first here, Imm first there), so the names are
    // spelled out again.
    EXPECT_EQ(test::tab_order(find<QWidget>("frm_ops")),
              (std::vector<std::string>{
                  "lst_ops",          "cmd_op_add",     "cmd_op_remove",  "chk_ban_per",
                  "chk_unban_per",    "chk_op_per",     "chk_deop_per",   "chk_imm_per",
                  "chk_unimm_per",    "chk_akw_per",    "chk_rkw_per",    "chk_abadd_per",
                  "chk_abremove_per", "chk_tban_per",   "chk_kick_per",   "chk_warn_per",
                  "chk_strikes_per",  "chk_pardon_per", "chk_shield_per", "cmb_perm"}));
}

TEST_F(OpsPageTest, a_long_name_shows_whole_and_only_a_longer_one_is_elided) {
    const std::string dozen2 = "Abcdefghijklmnopqrstuvwx";  // 24 characters
    // Eighty of a very wide letter make a caption that cannot fit on the page in any usual font.
    const std::string huge(80, 'W');
    give_ops({{dozen2, ""}, {huge, ""}});
    auto* shown = find<QLabel>("lbl_userper");
    auto* page = find<QWidget>("frm_ops");

    test::click_row(list(), 0);
    const QString whole = QString::fromStdString("Extra permissions for: " + dozen2);
    EXPECT_EQ(shown->text().toStdString(), whole.toStdString());
    // Equal text alone would not notice a label that cuts its text off while painting, so the
    // drawn width is compared with the room inside the label.
    EXPECT_GE(shown->contentsRect().width(), shown->fontMetrics().horizontalAdvance(whole));
    EXPECT_TRUE(shown->toolTip().isEmpty());

    test::click_row(list(), 1);
    const QString full = QString::fromStdString("Extra permissions for: " + huge);
    EXPECT_NE(shown->text().toStdString(), full.toStdString());
    EXPECT_TRUE(shown->text().startsWith("Extra permissions for: WWW"));
    // U+2026 is the ellipsis. With the check on the start, it shows that the name is cut at its
    // end and the caption in front of it is kept.
    EXPECT_TRUE(shown->text().endsWith(QChar(0x2026)));
    // Maps the label's right edge into the page's coordinates: a long name may not push the label
    // out of the page.
    EXPECT_LE(shown->mapTo(page, QPoint(shown->width(), 0)).x(), page->width());
    EXPECT_EQ(shown->toolTip().toStdString(), full.toStdString());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(shown)->text(QAccessible::Name).toStdString(),
              full.toStdString());
    EXPECT_EQ(main->width(), main->minimumWidth());  // the window did not grow
}

TEST_F(OpsPageTest, add_op_lists_the_name_and_says_so_and_refuses_silently) {
    // Two of the five names are taken. J alone is refused while J J passes, and JOE counts as the
    // Joe already listed, so names are compared without regard to case.
    add("Joe");
    add("J");
    add("");  // cancelled
    add("J J");
    add("JOE");
    EXPECT_EQ(rows("lst_ops"), (std::vector<std::string>{"Joe", "J J"}));
    EXPECT_EQ(label("lbl_cur_ops"), "Current Ops: 2");
    EXPECT_EQ(said(), (std::vector<std::string>{"Joe has been op'd", "J J has been op'd"}));
    // Each of the five tries opened its prompt, the refused ones included, yet none of them
    // brought up a message box.
    EXPECT_EQ(dialogs->prompts().size(), 5u);
    EXPECT_EQ(dialogs->prompts()[0], "Ops: Enter user to op");
    EXPECT_TRUE(dialogs->boxes().empty());
    // The new op is not selected.
    EXPECT_EQ(test::shown_selection(list()), std::nullopt);
    EXPECT_EQ(label("lbl_userper"), "Extra permissions for: N/A");
}

TEST_F(OpsPageTest, clicking_an_op_shows_its_flags_and_remove_selects_the_last_op) {
    give_ops({{"Ann", "TFFFFFFFFFFF"}, {"Bob", "FFFFTFFFFFFT"}, {"Cy", "FFTTFFFFFFFF"}});
    ASSERT_EQ(rows("lst_ops"), (std::vector<std::string>{"Ann", "Bob", "Cy"}));
    test::click_row(list(), 1);
    EXPECT_EQ(label("lbl_userper"), "Extra permissions for: Bob");
    EXPECT_EQ(boxes(), "FFFFTFFFFFFT");
    EXPECT_EQ(test::shown_selection(list()), std::optional<int>(1));

    // Bob leaves row 1 and Cy moves up into it. The selected row number stays 1, so the caption
    // and the boxes must be loaded afresh or they would still show Bob's.
    click("cmd_op_remove");
    EXPECT_EQ(said(), std::vector<std::string>{"Bob has been deop'd"});
    EXPECT_EQ(rows("lst_ops"), (std::vector<std::string>{"Ann", "Cy"}));
    EXPECT_EQ(label("lbl_cur_ops"), "Current Ops: 2");
    EXPECT_EQ(test::shown_selection(list()), std::optional<int>(1));
    EXPECT_EQ(label("lbl_userper"), "Extra permissions for: Cy");
    EXPECT_EQ(boxes(), "FFTTFFFFFFFF");

    click("cmd_op_remove");
    // No row is clicked in between: this click removes Ann because removing Cy selected her. Once
    // the list is empty, a further click says nothing.
    click("cmd_op_remove");
    EXPECT_EQ(said(), (std::vector<std::string>{"Cy has been deop'd", "Ann has been deop'd"}));
    EXPECT_TRUE(rows("lst_ops").empty());
    EXPECT_EQ(label("lbl_cur_ops"), "Current Ops: 0");
    click("cmd_op_remove");
    EXPECT_TRUE(said().empty());
}

TEST_F(OpsPageTest, the_keyboard_moves_between_ops_and_space_toggles_a_box) {
    give_ops({{"Ann", "FFFFFFFFFFFF"}, {"Bob", "TTTTTTTTTTTT"}});
    test::click_row(list(), 0);
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(label("lbl_userper"), "Extra permissions for: Bob");
    EXPECT_EQ(boxes(), "TTTTTTTTTTTT");
    auto* kick = find<QCheckBox>("chk_kick_per");
    kick->setFocus();
    QTest::keyClick(kick, Qt::Key_Space);
    // Kick is letter 6, counted from 0. It alone turns from T to F for Bob, and Ann, who was
    // selected before him, keeps her flags.
    EXPECT_EQ(ops(), "Ann:FFFFFFFFFFFF Bob:TTTTTTFTTTTT ");
    EXPECT_FALSE(kick->isChecked());
}

TEST_F(OpsPageTest, a_box_click_changes_the_op_every_op_or_the_default_by_mode) {
    give_ops({{"Ann", "FFFFFFFFFFFF"}, {"Bob", "FFFFFFFFFFFF"}});
    test::click_row(list(), 0);

    click("chk_ban_per");  // Current user
    EXPECT_EQ(ops(), "Ann:FFFFTFFFFFFF Bob:FFFFFFFFFFFF ");

    choose_mode(1);
    EXPECT_EQ(label("lbl_userper"), "Extra permissions for: All users");
    click("chk_unban_per");
    // Unban (letter 5) is now set for both, while Ann's ban (letter 4) from the first click stays
    // hers alone. The click writes the one permission to each op and does not copy the whole set
    // of boxes.
    EXPECT_EQ(ops(), "Ann:FFFFTTFFFFFF Bob:FFFFFTFFFFFF ");
    // Another op then only shows its flags.
    test::click_row(list(), 1);
    EXPECT_EQ(boxes(), "FFFFFTFFFFFF");
    EXPECT_EQ(label("lbl_userper"), "Extra permissions for: Bob");
    // Loading Bob's flags into the boxes changes their checks, and that must not be taken for
    // clicks by the operator; a stray write would show up here.
    EXPECT_EQ(ops(), "Ann:FFFFTTFFFFFF Bob:FFFFFTFFFFFF ");

    choose_mode(2);
    EXPECT_EQ(label("lbl_userper"), "Extra permissions for: Default");
    EXPECT_EQ(boxes(), "FFFFFTFFFFFF") << "choosing a mode leaves the boxes";
    click("chk_kick_per");
    EXPECT_TRUE(engine().state().default_withdrawn(OpPermission::kick));
    // The same string as before the click: in Default mode the change goes to the default flags
    // and passes by the ops already listed.
    EXPECT_EQ(ops(), "Ann:FFFFTTFFFFFF Bob:FFFFFTFFFFFF ");
    EXPECT_TRUE(find<QCheckBox>("chk_kick_per")->isChecked());
    EXPECT_EQ(engine().op_editor().mode(), PermissionMode::defaults);
    EXPECT_TRUE(said().empty());
}

TEST_F(OpsPageTest, clicking_the_shown_op_again_shows_its_own_flags_once_more) {
    give_ops({{"Ann", "FFFFFFFFFFFF"}});
    test::click_row(list(), 0);
    choose_mode(2);
    click("chk_ban_per");
    EXPECT_EQ(boxes(), "FFFFTFFFFFFF") << "the box shows the default just set";
    // The row is already selected, so the selection does not change and gives no signal. The page
    // has to react to the click itself to get from the default's flags back to Ann's.
    test::click_row(list(), 0);
    EXPECT_EQ(boxes(), "FFFFFFFFFFFF");
    EXPECT_EQ(label("lbl_userper"), "Extra permissions for: Ann");
    EXPECT_TRUE(engine().state().default_withdrawn(OpPermission::ban));
}

TEST_F(OpsPageTest, without_a_selected_op_a_box_click_changes_nothing) {
    give_ops({{"Ann", "FFFFFFFFFFFF"}});
    // Modes 1 and 2 do not name a single op, yet they too do nothing until one is selected.
    for (int mode : {0, 1, 2}) {
        choose_mode(mode);
        click("chk_kick_per");
        EXPECT_EQ(ops(), "Ann:FFFFFFFFFFFF ");
        EXPECT_FALSE(engine().state().default_withdrawn(OpPermission::kick));
    }
}

TEST_F(OpsPageTest, commands_from_the_room_show_and_a_moved_selection_is_dropped) {
    give_ops({{"Boss", "FFFFFFFFFFFF"}, {"Ann", "FFFFFFFFFFFF"}, {"Bob", "FFFFFFFFFFFF"}});
    run([this] {
        for (const char* name : {"Boss", "Ann", "Bob", "Cy"}) probe(engine()).state().add_user(name);
    });
    test::click_row(list(), 2);
    ASSERT_EQ(label("lbl_userper"), "Extra permissions for: Bob");
    // Ann is deopped from the room: Bob moves up, and no op is selected any more.
    run([this] { probe(engine()).commands().handle_chat_line("Boss", "deop ann/"); });
    EXPECT_EQ(rows("lst_ops"), (std::vector<std::string>{"Boss", "Bob"}));
    EXPECT_EQ(label("lbl_cur_ops"), "Current Ops: 2");
    EXPECT_EQ(test::shown_selection(list()), std::nullopt);
    // Throws away whatever the deop command queued, so that the empty said() below speaks for the
    // two clicks alone.
    said();
    // Bob was selected in row 2 and now stands in row 1. Had the old selection lived on, these
    // clicks could act on an op the operator did not pick.
    click("cmd_op_remove");
    click("chk_ban_per");
    EXPECT_EQ(ops(), "Boss:FFFFFFFFFFFF Bob:FFFFFFFFFFFF ");
    EXPECT_TRUE(said().empty());
    // Cy is opped from the room.
    run([this] { probe(engine()).commands().handle_chat_line("Boss", "op cy/"); });
    EXPECT_EQ(rows("lst_ops"), (std::vector<std::string>{"Boss", "Bob", "Cy"}));
    EXPECT_EQ(label("lbl_cur_ops"), "Current Ops: 3");
}

}  // namespace
}  // namespace tovi
