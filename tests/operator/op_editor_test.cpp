#include "operator/op_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/permission_letters.h"
#include "support/core_fixture.h"
#include "support/engine_probe.h"
#include "operator/captions.h"

using tovi::test::probe;

namespace tovi {
namespace {

using test::flags;
using test::letters;

constexpr std::string_view kNone = "FFFFFFFFFFFF";
constexpr std::string_view kAll = "TTTTTTTTTTTT";

class OpEditorTest : public test::EngineFixture {
protected:
    // The engine's editor, or a fresh one for the next case of a table.
    OpEditor& editor() { return fresh_ ? *fresh_ : probe(engine).op_editor(); }
    void start_case(const std::vector<std::pair<std::string, std::string_view>>& listed) {
        state().clear_ops();
        state().set_defaults({});
        fresh_.emplace(OpEditor::Parts{probe(engine).state(), probe(engine).chat(), probe(engine).questions()});
        give_ops(listed);
        probe(engine).chat().clear();
    }
    ModerationState& state() { return probe(engine).state(); }

    // Ops as "name:flags".
    void give_ops(const std::vector<std::pair<std::string, std::string_view>>& ops) {
        for (const auto& [name, f] : ops) state().append_op(name, flags(f));
    }
    std::vector<std::string> ops() const {
        std::vector<std::string> out;
        for (const Op& op : engine.state().ops())
            out.push_back(op.name + ":" + letters(op.withdrawn));
        return out;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Op& op : engine.state().ops()) out.push_back(op.name);
        return out;
    }
    std::vector<std::string> queued() { return test::take_queued(probe(engine).chat()); }
    void add(const std::string& typed) {
        dialogs.inputs.push_back(typed);
        editor().add_click();
        dialogs.settle();
    }
    std::string boxes() { return letters(editor().boxes()); }

private:
    std::optional<OpEditor> fresh_;
};

TEST_F(OpEditorTest, add_op_asks_and_appends_the_name_as_typed_or_refuses_silently) {
    struct Case {
        std::vector<std::string> listed;
        std::string typed;  // empty: the box cancelled
        std::vector<std::string> expected;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {{}, "Joe", {"Joe"}, {"Joe has been op'd"}},
        {{}, "J J", {"J J"}, {"J J has been op'd"}},
        {{"Ann"}, "  Big Bob  ", {"Ann", "  Big Bob  "}, {"  Big Bob   has been op'd"}},
        {{}, "J", {}, {}},
        {{}, " J ", {}, {}},
        {{}, "    ", {}, {}},
        {{}, "", {}, {}},
        {{"joesmith"}, "Joe Smith", {"joesmith"}, {}},
        {{"Joe Smith"}, "JOESMITH", {"Joe Smith"}, {}},
        {{"Ann", "joe"}, " J O E ", {"Ann", "joe"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("typed '" + c.typed + "'");
        state().clear_ops();
        for (const std::string& name : c.listed) state().append_op(name);
        dialogs.prompts().clear();
        dialogs.boxes().clear();
        add(c.typed);
        EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{"Ops: Enter user to op"});
        EXPECT_EQ(names(), c.expected);
        EXPECT_EQ(queued(), c.said);
        EXPECT_TRUE(dialogs.boxes().empty()) << "a refusal or an addition shows no message";
        EXPECT_EQ(ops_caption(state()), "Current Ops: " + std::to_string(c.expected.size()));
    }
}

TEST_F(OpEditorTest, a_new_op_may_use_everything_even_when_every_default_withdraws) {
    state().set_defaults(flags("TTTTTTTTTTTT"));
    give_ops({{"Ann", "TFTFTFTFTFTF"}});
    editor().select(0);
    add("Joe");
    EXPECT_EQ(ops(), (std::vector<std::string>{"Ann:TFTFTFTFTFTF", "Joe:" + std::string(kNone)}));
    // Not selected: the page keeps showing Ann.
    EXPECT_EQ(editor().selected_op(), std::optional<std::size_t>(0));
    EXPECT_EQ(editor().boxes_caption(), "Extra permissions for: Ann");
    EXPECT_EQ(boxes(), "TFTFTFTFTFTF");
    EXPECT_EQ(letters(state().defaults()), kAll);
}

TEST_F(OpEditorTest, remove_op_says_so_and_selects_and_shows_the_last_op) {
    struct Case {
        const char* what;
        std::optional<std::size_t> select;
        std::vector<std::string> expected;
        std::vector<std::string> said;
        std::optional<std::size_t> selected_after;
        std::string userper_after;
        std::string_view boxes_after;
    };
    const Case cases[] = {
        {"the middle op",
         1,
         {"Ann", "Cy"},
         {"Bob has been deop'd"},
         1,
         "Extra permissions for: Cy",
         "FFFFTTFFFFFF"},
        {"the first op",
         0,
         {"Bob", "Cy"},
         {"Ann has been deop'd"},
         1,
         "Extra permissions for: Cy",
         "FFFFTTFFFFFF"},
        {"the last op",
         2,
         {"Ann", "Bob"},
         {"Cy has been deop'd"},
         1,
         "Extra permissions for: Bob",
         kAll},
        {"nothing selected",
         std::nullopt,
         {"Ann", "Bob", "Cy"},
         {},
         std::nullopt,
         "Extra permissions for: N/A",
         kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_case({{"Ann", "TFFFFFFFFFFF"}, {"Bob", kAll}, {"Cy", "FFFFTTFFFFFF"}});
        editor().select(c.select);
        editor().remove_click();
        EXPECT_EQ(names(), c.expected);
        EXPECT_EQ(queued(), c.said);
        EXPECT_EQ(editor().selected_op(), c.selected_after);
        EXPECT_EQ(editor().boxes_caption(), c.userper_after);
        EXPECT_EQ(boxes(), c.boxes_after);
        EXPECT_EQ(ops_caption(state()), "Current Ops: " + std::to_string(c.expected.size()));
        EXPECT_TRUE(dialogs.boxes().empty());
    }
}

TEST_F(OpEditorTest, removing_the_only_op_leaves_an_empty_list_and_nothing_selected) {
    add("Joe");
    EXPECT_EQ(queued(), std::vector<std::string>{"Joe has been op'd"});
    editor().select(0);
    editor().remove_click();
    EXPECT_EQ(queued(), std::vector<std::string>{"Joe has been deop'd"});
    EXPECT_TRUE(state().ops().empty());
    EXPECT_EQ(ops_caption(state()), "Current Ops: 0");
    EXPECT_EQ(editor().selected_op(), std::nullopt);
    // A second press has nothing to remove.
    editor().remove_click();
    EXPECT_TRUE(queued().empty());
}

TEST_F(OpEditorTest, selecting_an_op_shows_its_flags_and_changes_nothing_in_any_mode) {
    for (PermissionMode mode :
         {PermissionMode::current_user, PermissionMode::all_users, PermissionMode::defaults}) {
        SCOPED_TRACE(std::string(mode_name(mode)));
        start_case({{"Ann", "TTFFTTFFTTFF"}, {"Big Bob", "FFFFFFFFFFFT"}});
        state().set_defaults(flags("FTFTFTFTFTFT"));
        editor().choose_mode(mode);
        for (std::size_t i : {0u, 1u, 0u}) {
            editor().select(i);
            EXPECT_EQ(editor().boxes_caption(), "Extra permissions for: " + state().ops()[i].name);
            EXPECT_EQ(boxes(), letters(state().ops()[i].withdrawn));
        }
        EXPECT_EQ(ops(), (std::vector<std::string>{"Ann:TTFFTTFFTTFF", "Big Bob:FFFFFFFFFFFT"}));
        EXPECT_EQ(letters(state().defaults()), "FTFTFTFTFTFT");
        EXPECT_EQ(editor().mode(), mode);
    }
}

TEST_F(OpEditorTest, selecting_nothing_or_past_the_list_keeps_what_is_shown) {
    give_ops({{"Ann", kAll}});
    editor().select(0);
    for (std::optional<std::size_t> index :
         {std::optional<std::size_t>(), std::optional<std::size_t>(1),
          std::optional<std::size_t>(99)}) {
        editor().select(index);
        EXPECT_EQ(editor().selected_op(), std::optional<std::size_t>(0));
        EXPECT_EQ(editor().boxes_caption(), "Extra permissions for: Ann");
        EXPECT_EQ(boxes(), kAll);
    }
}

TEST_F(OpEditorTest, a_box_click_changes_what_the_mode_names) {
    struct Case {
        PermissionMode mode;
        std::optional<std::size_t> select;
        OpPermission permission;
        bool checked;
        std::vector<std::string> ops_after;
        std::string_view defaults_after;
    };
    // Before each case: Ann may use everything, Bob nothing, Cy all but ban.
    const Case cases[] = {
        {PermissionMode::current_user,
         0,
         OpPermission::ban,
         true,
         {"Ann:FFFFTFFFFFFF", "Bob:" + std::string(kAll), "Cy:FFFFTFFFFFFF"},
         kNone},
        {PermissionMode::current_user,
         1,
         OpPermission::abremove,
         false,
         {"Ann:" + std::string(kNone), "Bob:TTTTTTTTTTTF", "Cy:FFFFTFFFFFFF"},
         kNone},
        {PermissionMode::all_users,
         0,
         OpPermission::ban,
         true,
         {"Ann:FFFFTFFFFFFF", "Bob:" + std::string(kAll), "Cy:FFFFTFFFFFFF"},
         kNone},
        {PermissionMode::all_users,
         2,
         OpPermission::imm,
         false,
         {"Ann:" + std::string(kNone), "Bob:FTTTTTTTTTTT", "Cy:FFFFTFFFFFFF"},
         kNone},
        {PermissionMode::all_users,
         2,
         OpPermission::ban,
         false,
         {"Ann:" + std::string(kNone), "Bob:TTTTFTTTTTTT", "Cy:" + std::string(kNone)},
         kNone},
        {PermissionMode::defaults,
         1,
         OpPermission::kick,
         true,
         {"Ann:" + std::string(kNone), "Bob:" + std::string(kAll), "Cy:FFFFTFFFFFFF"},
         "FFFFFFTFFFFF"},
        {PermissionMode::defaults,
         0,
         OpPermission::op,
         true,
         {"Ann:" + std::string(kNone), "Bob:" + std::string(kAll), "Cy:FFFFTFFFFFFF"},
         "FFTFFFFFFFFF"},
        // Without a selected op nothing changes, in every mode.
        {PermissionMode::current_user,
         std::nullopt,
         OpPermission::ban,
         true,
         {"Ann:" + std::string(kNone), "Bob:" + std::string(kAll), "Cy:FFFFTFFFFFFF"},
         kNone},
        {PermissionMode::all_users,
         std::nullopt,
         OpPermission::ban,
         true,
         {"Ann:" + std::string(kNone), "Bob:" + std::string(kAll), "Cy:FFFFTFFFFFFF"},
         kNone},
        {PermissionMode::defaults,
         std::nullopt,
         OpPermission::kick,
         true,
         {"Ann:" + std::string(kNone), "Bob:" + std::string(kAll), "Cy:FFFFTFFFFFFF"},
         kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(mode_name(c.mode)) + " on " +
                     (c.select ? std::to_string(*c.select) : "no op") + " permission " +
                     std::to_string(index_of(c.permission)));
        start_case({{"Ann", kNone}, {"Bob", kAll}, {"Cy", "FFFFTFFFFFFF"}});
        editor().select(c.select);
        editor().choose_mode(c.mode);
        const std::string label = editor().boxes_caption();
        editor().box_click(c.permission, c.checked);
        EXPECT_EQ(ops(), c.ops_after);
        EXPECT_EQ(letters(state().defaults()), c.defaults_after);
        // The clicked box shows its new state, the others what they showed.
        EXPECT_EQ(editor().boxes()[index_of(c.permission)], c.checked);
        EXPECT_EQ(editor().boxes_caption(), label);
        EXPECT_TRUE(queued().empty());
        EXPECT_TRUE(dialogs.boxes().empty());
    }
}

TEST_F(OpEditorTest, after_all_users_another_op_only_shows_its_withdrawn_ban) {
    give_ops({{"Ann", kNone}, {"Bob", kNone}});
    editor().select(0);
    editor().choose_mode(PermissionMode::all_users);
    editor().box_click(OpPermission::ban, true);
    editor().select(1);
    EXPECT_EQ(boxes(), "FFFFTFFFFFFF");
    EXPECT_EQ(editor().boxes_caption(), "Extra permissions for: Bob");
    EXPECT_EQ(ops(), (std::vector<std::string>{"Ann:FFFFTFFFFFFF", "Bob:FFFFTFFFFFFF"}));
}

TEST_F(OpEditorTest, choosing_a_mode_names_it_and_leaves_the_boxes) {
    EXPECT_EQ(editor().boxes_caption(), "Extra permissions for: N/A");
    EXPECT_EQ(editor().mode(), PermissionMode::current_user);
    give_ops({{"Ann", "TFFFFFFFFFFT"}});
    state().set_defaults(flags("TTTTTTTTTTTT"));
    editor().select(0);
    const struct {
        PermissionMode mode;
        const char* label;
    } cases[] = {
        {PermissionMode::defaults, "Extra permissions for: Default"},
        {PermissionMode::all_users, "Extra permissions for: All users"},
        {PermissionMode::all_users, "Extra permissions for: All users"},
        {PermissionMode::current_user, "Extra permissions for: Current user"},
    };
    for (const auto& c : cases) {
        editor().choose_mode(c.mode);
        EXPECT_EQ(editor().mode(), c.mode);
        EXPECT_EQ(editor().boxes_caption(), c.label);
        EXPECT_EQ(boxes(), "TFFFFFFFFFFT") << "the boxes never show the defaults";
    }
    // Choosing a mode selects no one else: the box click still goes to Ann.
    editor().box_click(OpPermission::unimm, true);
    EXPECT_EQ(ops(), std::vector<std::string>{"Ann:TTFFFFFFFFFT"});
}

TEST_F(OpEditorTest, a_selection_moved_or_removed_behind_the_page_counts_as_none) {
    struct Case {
        const char* what;
        std::function<void(Engine&)> change;
        std::optional<std::size_t> selected_after;
    };
    const Case cases[] = {
        {"an earlier op deopped", [](Engine& e) { probe(e).state().remove_op_at(0); }, std::nullopt},
        {"the op itself deopped", [](Engine& e) { probe(e).state().remove_op_at(1); }, std::nullopt},
        {"the list emptied", [](Engine& e) { probe(e).state().clear_ops(); }, std::nullopt},
        {"a later op deopped", [](Engine& e) { probe(e).state().remove_op_at(2); }, 1},
        {"ops appended", [](Engine& e) { probe(e).state().append_op("Dee"); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_case({{"Ann", kNone}, {"Bob", kNone}, {"Cy", kNone}});
        editor().select(1);
        c.change(engine);
        EXPECT_EQ(editor().selected_op(), c.selected_after);
        const std::vector<std::string> before = ops();
        editor().box_click(OpPermission::kick, true);
        editor().remove_click();
        if (!c.selected_after) {
            EXPECT_EQ(ops(), before) << "no op changes or leaves";
            EXPECT_TRUE(queued().empty());
        } else {
            EXPECT_EQ(queued(), std::vector<std::string>{"Bob has been deop'd"});
        }
    }
}

TEST_F(OpEditorTest, a_reset_empties_the_list_behind_the_page_without_touching_its_display) {
    give_ops({{"Ann", kAll}});
    editor().select(0);
    editor().choose_mode(PermissionMode::all_users);
    dialogs.answers.push_back(Answer::Yes);
    probe(engine).settings().reset_click();
    dialogs.settle();
    EXPECT_TRUE(state().ops().empty());
    EXPECT_EQ(editor().selected_op(), std::nullopt);
    EXPECT_EQ(editor().boxes_caption(), "Extra permissions for: All users");
    EXPECT_EQ(boxes(), kAll);
    editor().box_click(OpPermission::ban, false);
    EXPECT_TRUE(state().ops().empty());
}

}  // namespace
}  // namespace tovi
