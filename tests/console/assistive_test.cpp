// The window driven as an assistive tool (a screen reader, voice control, an
// automation tool) drives it: through the controls' accessible interfaces, the
// actions and the text interface that the accessibility bus calls.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleEditableTextInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextEdit>
#include <functional>
#include <optional>
#include <ostream>

#include "console/page_driving.h"
#include "operator/switches.h"
#include "qt_support/console_fixture.h"
#include "qt_support/loopback.h"
#include "support/ban_pause_steps.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

using Lines = std::vector<std::string>;

// Drives the console window through Qt's accessible interfaces and checks that the core ends up as
// the operator's own clicks and keys would leave it. A test picks a page, prepares the core
// through probe() inside run(), acts on a control by its object name, then compares the engine's
// state, the controls and the lines queued for the chat. Those lines are shared state: said()
// hands them over and empties the queue, so an expectation covers what was queued since the last
// call. Two tables of cases cover actions and value labels; separate tests cover lists, text,
// drop-down choices, focus and names.
class Assistive : public test::ConsoleTest {
protected:
    // The window must be active before a test starts, because Qt reports no focus widget for an
    // inactive application. A failed wait is fatal, and googletest then skips the test body. The
    // queue is cleared last, so lines from starting up do not count as a test's own.
    void SetUp() override {
        ConsoleTest::SetUp();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), test::kSafetyNetMs));
        probe(engine()).chat().clear();
    }
    // Copies the lines before clearing the queue and so consumes them: a second call returns just
    // what was queued in between. Call it once to drop the lines of a setup, again to check those
    // of an action.
    Lines said() {
        Lines lines = queued();
        probe(engine()).chat().clear();
        return lines;
    }
    // Reports a missing interface with EXPECT, since googletest's ASSERT macros work only in
    // functions returning void. Qt's cache owns the interface, so callers must not delete it.
    static QAccessibleInterface* accessible(QWidget* w) {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
        EXPECT_NE(i, nullptr);
        return i;
    }
    // Runs an action as the accessibility bus does, and lets a Press (an animated
    // click) finish.
    void act(const char* name, const QString& action) {
        auto* w = find<QWidget>(name);
        ASSERT_TRUE(w);
        QAccessibleActionInterface* actions = accessible(w)->actionInterface();
        ASSERT_TRUE(actions) << name;
        // Checked first so that an action the control does not offer fails here, with the offered
        // ones listed, and not later as an effect that never came.
        ASSERT_TRUE(actions->actionNames().contains(action))
            << name << " offers " << actions->actionNames().join(",").toStdString();
        auto* button = qobject_cast<QAbstractButton*>(w);
        // A Press on a button is animated and releases on a timer, after doAction has returned; a
        // Toggle is over at once and gives no click to wait for.
        const bool pressed = button && action == QAccessibleActionInterface::pressAction();
        std::optional<test::ClickWatch> click;
        // The watch has to be in place before doAction, or it could miss the click it waits for.
        // The optional leaves it unbuilt for other actions.
        if (pressed) click.emplace(button);
        actions->doAction(action);
        if (pressed) {
            EXPECT_TRUE(click->wait()) << name;
        }
        // Delivers events the action posted, so callers can check the core and the page straight
        // after act().
        QCoreApplication::processEvents();
    }
    static QString toggle() { return QAccessibleActionInterface::toggleAction(); }
    static QString press() { return QAccessibleActionInterface::pressAction(); }
};

// One action on one control, and what the core shows for it.
struct ActionCase {
    // Becomes part of the googletest name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* label;
    const char* page;
    std::function<void(Engine&, test::FakeDialogs&)> before;  // run as one event
    const char* control;
    bool press;  // Press (buttons), else Toggle (what boxes and options offer)
    // Asked of the core after the action; true means that the action arrived.
    std::function<bool(Engine&)> done;
    // The exact lines expected, in order; an empty list demands that nothing is said.
    Lines said;
    // googletest finds this by argument-dependent lookup and prints the label for a failing case
    // instead of the raw bytes of the struct.
    friend void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.label; }
};

class AssistiveAction : public Assistive, public ::testing::WithParamInterface<ActionCase> {};

// Toggle flips a Qt button without emitting clicked(), so a page that listened for clicks alone
// would show the new state while the core kept the old one. That is what the Toggle cases catch.
TEST_P(AssistiveAction, reaches_the_core_as_a_click_does) {
    const ActionCase& c = GetParam();
    choose(c.page);
    if (c.before) run([&] { c.before(engine(), *dialogs); });
    // Drops the lines that choosing the page or preparing the case queued, so the last check sees
    // only those of the action.
    said();
    act(c.control, c.press ? press() : toggle());
    EXPECT_TRUE(c.done(engine()));
    EXPECT_EQ(said(), c.said);
}

// Ann must be appended before she is selected: index 0 names an op only then, and the case that
// uses this asks for the permission of op 0.
void one_op_selected(Engine& e, test::FakeDialogs&) {
    probe(e).state().append_op("Ann");
    probe(e).op_editor().select(0);
}

// A checked dis_ box means the feature is off. So dis_imm, set beforehand, is toggled to unchecked
// and must give "Imm enabled", while dis_ban starts unchecked and must give "Ban disabled". Cases
// that raise a dialog queue its reply beforehand: a Yes for the packet filter, the text "spam" for
// the word to add.
INSTANTIATE_TEST_SUITE_P(
    Controls, AssistiveAction,
    ::testing::Values(
        ActionCase{"feature_switch_toggled", "Opt_tovi2", nullptr, "dis_ban", false,
                   [](Engine& e) { return e.state().disabled(Switch::ban); },
                   Lines{"Ban disabled"}},
        ActionCase{"feature_switch_toggled_off", "Opt_tovi2",
                   [](Engine& e, test::FakeDialogs&) { probe(e).switches().set(Switch::imm, true); },
                   "dis_imm", false, [](Engine& e) { return !e.state().disabled(Switch::imm); },
                   Lines{"Imm enabled"}},
        ActionCase{"engine_option_toggled", "Opt_tovi2", nullptr, "Opt_Tovi_off", false,
                   [](Engine& e) { return !e.state().engine_enabled(); }, Lines{"Tovi Disabled"}},
        ActionCase{"engine_option_toggled_on", "Opt_tovi2",
                   [](Engine& e, test::FakeDialogs&) { probe(e).switches().set_engine(false); },
                   "Opt_tovi_on", false, [](Engine& e) { return e.state().engine_enabled(); },
                   Lines{"Tovi Enabled"}},
        ActionCase{"permission_box_toggled", "opt_ops", one_op_selected, "chk_kick_per", false,
                   [](Engine& e) { return e.state().permission_withdrawn(0, OpPermission::kick); },
                   Lines{}},
        ActionCase{"room_box_toggled", "Opt_chat_Settings", nullptr, "chk_full_join", false,
                   [](Engine& e) { return e.options().option(RoomOption::bust_full); }, Lines{}},
        ActionCase{"sign_on_box_toggled_off", "Opt_chat_Settings", nullptr, "chk_signjoin", false,
                   [](Engine& e) { return !e.options().option(RoomOption::sign_join); }, Lines{}},
        ActionCase{"packet_filter_toggled", "Opt_proxy",
                   [](Engine&, test::FakeDialogs& d) { d.answers = {Answer::Yes}; }, "chk_packet",
                   false, [](Engine& e) { return e.options().packet_filter(); },
                   Lines{"Packet filter enabled"}},
        ActionCase{"show_chat_text_toggled", "Opt_chat", nullptr, "Chk_showchattext", false,
                   [](Engine& e) { return e.room().shows_chat_text(); }, Lines{}},
        ActionCase{"button_pressed", "Opt_AutoBan",
                   [](Engine&, test::FakeDialogs& d) { d.inputs = {"spam"}; }, "cmd_word_add", true,
                   [](Engine& e) { return e.state().words() == Lines{"spam"}; },
                   Lines{"spam added to wordban"}},
        ActionCase{"menu_entry_toggled", "opt_ops", nullptr, "Opt_chat", false,
                   [](Engine&) { return true; }, Lines{}}),
    [](const auto& info) { return std::string(info.param.label); });

// A refresh from a core that had missed the toggle would put the box back, hence the check after a
// refresh in both directions. Exactly two lines at the end also show that the refreshes were not
// handled as further toggles.
TEST_F(Assistive, a_toggled_box_stays_as_set_through_the_next_refresh) {
    choose("Opt_tovi2");
    auto* box = find<QCheckBox>("dis_ban");
    act("dis_ban", toggle());
    run([] {});  // any event refreshes the page from the core
    EXPECT_TRUE(box->isChecked());
    act("dis_ban", toggle());
    run([] {});
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(said(), (Lines{"Ban disabled", "Ban enabled"}));
}

TEST_F(Assistive, a_declined_packet_filter_is_unchecked_again) {
    choose("Opt_proxy");
    act("chk_packet", toggle());  // no answer queued: No
    // One dialog in all: unchecking the box after the No is itself a change of the box and must
    // not raise the question again or say anything.
    ASSERT_EQ(dialogs->boxes().size(), 1u);
    EXPECT_FALSE(find<QCheckBox>("chk_packet")->isChecked());
    EXPECT_FALSE(engine().options().packet_filter());
    EXPECT_TRUE(said().empty());
}

// Qt emits toggled() for a box set by code just as for one toggled by a tool. The page therefore
// has to tell its own refresh from the operator's action, or showing a state would carry it out a
// second time.
TEST_F(Assistive, what_the_core_sets_shows_without_being_handled_again) {
    choose("Opt_tovi2");
    // Set behind the page, as a settings file sets the raw switches: the page
    // shows it, and nothing is said for it.
    run([&] {
        probe(engine()).state().set_switch(Switch::kick, true);
        probe(engine()).state().set_engine_enabled(false);
    });
    EXPECT_TRUE(find<QCheckBox>("dis_kick")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("Opt_Tovi_off")->isChecked());
    EXPECT_TRUE(said().empty());

    choose("opt_ops");
    // The boxes follow the op shown. With "All users" chosen, a box the page took
    // for the operator's click would withdraw the permission from every op.
    run([&] {
        probe(engine()).state().append_op("Ann");
        probe(engine()).state().append_op("Bob");
        // Only Bob, at index 1, gets the ban mark. Selecting him checks the box, and Ann, at index
        // 0, is the witness that this check was not applied to all users.
        probe(engine()).state().set_permission(1, OpPermission::ban, true);
        probe(engine()).op_editor().choose_mode(PermissionMode::all_users);
        probe(engine()).op_editor().select(1);
    });
    EXPECT_TRUE(find<QCheckBox>("chk_ban_per")->isChecked());
    EXPECT_FALSE(engine().state().permission_withdrawn(0, OpPermission::ban));
}

// Rows of the table interface stand for list entries, counted from 0: row 1 is Bob, added after
// Ann. The second half goes on to a button that works on the selection: with Cy and Di listed, row
// 0 selected and Remove clicked, Di must be left.
TEST_F(Assistive, a_list_entry_selected_by_the_tool_is_the_cores_selection) {
    choose("opt_ops");
    run([&] {
        probe(engine()).state().append_op("Ann");
        probe(engine()).state().append_op("Bob", {});
    });
    auto* list = find<QListView>("lst_ops");
    QAccessibleInterface* table = accessible(list);
    ASSERT_TRUE(table->tableInterface());
    ASSERT_TRUE(table->tableInterface()->selectRow(1));
    QCoreApplication::processEvents();
    EXPECT_EQ(engine().op_editor().selected_op(), std::optional<std::size_t>(1));
    EXPECT_EQ(find<QLabel>("lbl_userper")->text(), "Extra permissions for: Bob");

    choose("Opt_AutoBan");
    run([&] { probe(engine()).state().set_list(RoomList::imm, {"Cy", "Di"}); });
    ASSERT_TRUE(accessible(find<QListView>("lst_imm"))->tableInterface()->selectRow(0));
    click("cmd_imm_remove");
    EXPECT_EQ(engine().state().immune(), Lines{"Di"});
    // The queue has not been read since SetUp, so this single line also shows that adding the ops
    // and selecting rows said nothing.
    EXPECT_EQ(said(), Lines{"Cy removed from immune list"});
}

TEST_F(Assistive, text_set_through_the_text_interface_reaches_the_core) {
    choose("Opt_chat");
    auto* msg = find<QLineEdit>("txt_msg");
    QAccessibleEditableTextInterface* text = accessible(msg)->editableTextInterface();
    ASSERT_TRUE(text);
    text->insertText(0, "hello");
    // The end offset is exclusive: 0 to 1 covers just the "h", which turns "hello" into "Jello".
    text->replaceText(0, 1, "J");
    EXPECT_EQ(engine().chat_panel().message(), "Jello");
    act("cmd_send", press());
    EXPECT_EQ(said(), Lines{"Jello"});
    EXPECT_EQ(msg->text(), "");

    choose("Opt_chat_Settings");
    QAccessibleInterface* name = accessible(find<QLineEdit>("txt_chatname"));
    name->setText(QAccessible::Value, "Town Square");
    EXPECT_EQ(engine().options().room(), "Town Square");
    // "Town Square" has 11 characters, and 4 to 11 covers the space and "Square", leaving "Town".
    // The core must follow this partial edit as it followed the whole value set before.
    name->editableTextInterface()->deleteText(4, 11);
    EXPECT_EQ(engine().options().room(), "Town");
}

// A tool may set a drop-down list's entry outright, without the keys or the
// popup that report it as activated.
TEST_F(Assistive, a_choice_set_outright_reaches_the_core_once) {
    choose("opt_ops");
    auto* combo = find<QComboBox>("cmb_perm");
    // Emits currentIndexChanged but not activated, so a page listening only for activated would
    // miss this choice.
    combo->setCurrentIndex(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(engine().op_editor().mode(), PermissionMode::defaults);
    EXPECT_EQ(find<QLabel>("lbl_userper")->text(), "Extra permissions for: Default");
    // The keys still report both a change and a choice of the same entry again:
    // the label, which showing an op has changed meanwhile, names the mode again.
    run([&] { probe(engine()).state().append_op("Ann"); });
    // Showing an op renames the label but leaves the drop-down list on its entry, which sets up
    // the two checks below.
    const auto show_ann = [&] { run([&] { probe(engine()).op_editor().select(0); }); };
    show_ann();
    ASSERT_EQ(find<QLabel>("lbl_userper")->text(), "Extra permissions for: Ann");
    combo->setFocus();
    // Up moves from entry 2 to entry 1, "All users", and reports both a change of index and an
    // activation.
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(engine().op_editor().mode(), PermissionMode::all_users);
    EXPECT_EQ(find<QLabel>("lbl_userper")->text(), "Extra permissions for: All users");
    show_ann();
    // Entry 1 is already current, so no change of index is reported; activated is the one signal
    // that can bring the label back from Ann to the mode.
    emit combo->activated(1);  // the popup's entry already current, chosen again
    EXPECT_EQ(find<QLabel>("lbl_userper")->text(), "Extra permissions for: All users");
}

TEST_F(Assistive, set_focus_moves_into_the_control) {
    choose("Opt_chat");
    act("txt_msg", QAccessibleActionInterface::setFocusAction());
    EXPECT_EQ(QApplication::focusWidget(), find<QWidget>("txt_msg"));
}

// Object names of the menu's options. Each is checked for its own name and then chosen to reach
// its page, so a page whose option is not listed here goes unchecked.
const char* const kMenu[] = {"opt_ops",   "Opt_AutoBan",       "Opt_proxy", "Opt_tovi2",
                             "Opt_chat_Settings", "Opt_chat", "opt_history", "opt_guard",
                             "opt_helpabout"};

// The controls an operator acts on, the window's own parts of a control (a
// drop-down list's popup) left out.
std::vector<QWidget*> interactive_controls(QWidget* page) {
    std::vector<QWidget*> out;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        bool inner = false;
        // Climbs from the widget to the page and drops it if a drop-down list, item view or spin
        // box lies between. The line edit inside a spin box is left out this way, while the spin
        // box itself is kept.
        for (QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
            inner = inner || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractItemView*>(p) ||
                    qobject_cast<QAbstractSpinBox*>(p);
        if (inner) continue;
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
            qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
            qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w)) {
            out.push_back(w);
        }
    }
    return out;
}

TEST_F(Assistive, every_control_of_every_page_has_a_name_after_its_caption_or_label) {
    for (const char* option : kMenu) {
        EXPECT_EQ(accessible(find<QWidget>(option))->text(QAccessible::Name),
                  find<QAbstractButton>(option)->text());
        choose(option);
        QWidget* page = main->findChild<QStackedWidget*>("pages")->currentWidget();
        const std::vector<QWidget*> controls = interactive_controls(page);
        // Without this, a page that yielded no controls would pass, as the loop below would check
        // nothing.
        EXPECT_FALSE(controls.empty()) << option;
        for (QWidget* w : controls) {
            const QString name = accessible(w)->text(QAccessible::Name);
            EXPECT_FALSE(name.trimmed().isEmpty())
                << option << ": " << w->objectName().toStdString();
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                // Equality also rules out a separately set accessible name that differs from the
                // caption on screen.
                EXPECT_EQ(name, b->text());
            }
        }
        // A field, list or choice is named after the label that stands for it; a
        // drop-down list is named by its entry here (the platform's convention)
        // and its label is read through the relation.
        for (QLabel* label : page->findChildren<QLabel*>()) {
            QWidget* buddy = label->buddy();
            // A label without a buddy names no control, and a button goes by its own caption,
            // checked above.
            if (!buddy || qobject_cast<QAbstractButton*>(buddy)) continue;
            const std::string control = buddy->objectName().toStdString();
            if (qobject_cast<QComboBox*>(buddy)) {
                bool labelled = false;
                for (const auto& [other, relation] :
                     accessible(buddy)->relations(QAccessible::Label))
                    labelled = labelled || other->object() == label;
                EXPECT_TRUE(labelled) << control;
                continue;
            }
            const QString name = accessible(buddy)->text(QAccessible::Name);
            // The label may go on after the name, so "Room" would pass beside "Room:". An empty
            // name would pass as well, which is why the loop over the controls tests for that
            // separately.
            EXPECT_TRUE(label->text().startsWith(name))
                << control << " is named \"" << name.toStdString() << "\" beside \""
                << label->text().toStdString() << '"';
        }
    }
}

// A label that shows a value is read out with the value it shows.
struct ValueLabel {
    const char* label;
    const char* page;
    // Run as one event; it must alter the label's text from what the page first shows, or the test
    // stops before it compares anything.
    std::function<void(Engine&)> change;
    friend void PrintTo(const ValueLabel& c, std::ostream* os) { *os << c.label; }
};

class AssistiveValue : public Assistive, public ::testing::WithParamInterface<ValueLabel> {};

TEST_P(AssistiveValue, reads_out_what_the_label_shows_after_a_change) {
    const ValueLabel& c = GetParam();
    choose(c.page);
    auto* label = find<QLabel>(c.label);
    const QString before = label->text();
    run([&] { c.change(engine()); });
    // Gives the event loop a turn, so an update still queued reaches the label before it is read.
    QTest::qWait(0);
    // Fatal because, with an unchanged label, the comparison below would hold without proving
    // anything about new values.
    ASSERT_NE(label->text(), before) << "the change shows";
    QAccessibleInterface* shown = accessible(label);
    // Read after the change: a fixed accessible name on the label would hide the value from a
    // screen reader and fail here.
    EXPECT_EQ(shown->text(QAccessible::Name), label->text());
}

// Each entry makes the smallest change that shows in its label. For lbl_userper that takes two
// steps, as an op has to exist before it can be selected. The object names double as test names,
// so a label can appear only once.
INSTANTIATE_TEST_SUITE_P(
    Labels, AssistiveValue,
    ::testing::Values(
        ValueLabel{"lbl_cur_ops", "opt_ops", [](Engine& e) { probe(e).state().append_op("Ann"); }},
        ValueLabel{"lbl_userper", "opt_ops",
                   [](Engine& e) {
                       probe(e).state().append_op("Ann");
                       probe(e).op_editor().select(0);
                   }},
        ValueLabel{"lbl_autoban", "Opt_AutoBan",
                   [](Engine& e) { probe(e).state().set_list(RoomList::autoban, {"x1"}); }},
        ValueLabel{"lbl_allow", "Opt_AutoBan",
                   [](Engine& e) { probe(e).state().set_list(RoomList::allow, {"classic"}); }},
        // The Test field's answer is read out as it changes.
        ValueLabel{"lbl_test", "Opt_AutoBan",
                   [](Engine& e) { probe(e).list_editors().set_test_text("anything"); }},
        ValueLabel{"lbl_stat2", "Opt_proxy",
                   [](Engine& e) { probe(e).relay().on_error(Side::Server, "Connection refused"); }},
        // A client's first byte names its framing (kept in the label whatever
        // becomes of its connection to a port nobody listens on).
        ValueLabel{"lbl_proto", "Opt_proxy",
                   [](Engine& e) {
                       // The calls follow the course of a connection: the server's address and
                       // port, the client's request, then its first byte.
                       Relay& relay = probe(e).relay();
                       relay.set_address(RelayAddress::server, "127.0.0.1");
                       relay.set_address(RelayAddress::server_port,
                                         std::to_string(test::free_port()));
                       relay.on_connection_request();
                       relay.on_data(Side::Client, std::string(1, '\x2A'));
                   }},
        ValueLabel{"Label8", "Opt_chat_Settings",
                   [](Engine& e) {
                       probe(e).pause().restart(500);
                       test::pause_ticks(probe(e).pause(), 1);
                   }},
        ValueLabel{"lbl_peoplehere", "Opt_chat", [](Engine& e) { probe(e).state().add_user("Ann"); }},
        ValueLabel{
            "lbl_history_count", "opt_history",
            [](Engine& e) {
                probe(e).history().moderated(
                    {.who = "Boss", .what = "ban", .target = "Joe", .outcome = "eject sent"});
            }},
        ValueLabel{"lbl_peopleejected", "Opt_chat",
                   [](Engine& e) {
                       probe(e).state().set_ejected({{"Troll", EjectKind::ban}});
                   }}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tovi
