/*
 * Works the editors of a room's lists as an operator would, through the add box, the selection and
 * the remove button, and compares the list entries, the lines queued for chat and the boxes shown.
 * The editors and the tests share one moderation state, so a change made on either side is seen by
 * the other. Several table tests begin each case with start_case, which empties the lists and
 * swaps in new editors; the rest use the engine's own. The last fixture puts people in the room
 * and holds dialogs open, to cover entries that would hit several of them.
 */
#include "operator/list_editors.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "policy/limits.h"
#include "support/core_fixture.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

// Names a list in failure messages. There is no default label, so a compiler that warns about
// unhandled enumerators points here when a list is added; imm leaves the switch to share the final
// return, which gives each path a value.
const char* name_of(RoomList l) {
    switch (l) {
        case RoomList::autoban:
            return "autoban";
        case RoomList::words:
            return "words";
        case RoomList::allow:
            return "allow";
        case RoomList::imm:
            break;
    }
    return "imm";
}

class ListEditorsTest : public test::EngineFixture {
protected:
    // The engine's editors, or fresh ones for the next case of a table.
    ListEditors& editors() { return fresh_ ? *fresh_ : probe(engine).list_editors(); }
    void start_case(RoomList list, std::vector<std::string> listed) {
        // Each list in the table is emptied, not just the one under test, so that no entry of an
        // earlier case is left and expect_others_empty starts from a known state.
        for (const RoomListInfo& info : room_list_table()) probe(engine).state().set_list(info.id, {});
        probe(engine).state().set_list(list, listed);
        // Building new editors drops the selection and the add modes of the previous case along
        // with the old object. A reference taken from editors() before this call must not be used
        // after it.
        fresh_.emplace(ListEditors::Parts{probe(engine).state(), probe(engine).chat(), probe(engine).questions()});
        probe(engine).chat().clear();
        dialogs.prompts().clear();
    }
    std::vector<std::string> queued() { return test::take_queued(probe(engine).chat()); }
    void add(RoomList list, const std::string& typed) {
        // The text is queued before the click because the fake box takes its answer from there;
        // settle then runs the box and the add that follows.
        dialogs.inputs.push_back(typed);
        editors().add_click(list);
        dialogs.settle();
    }
    // The other two lists stay empty whatever one editor does.
    void expect_others_empty(RoomList list) {
        for (const RoomListInfo& info : room_list_table()) {
            if (info.id == list) continue;
            EXPECT_TRUE(editors().entries(info.id).empty()) << name_of(info.id);
        }
    }

private:
    // Empty until start_case is first called; until then editors() falls back to the engine's own.
    std::optional<ListEditors> fresh_;
};

TEST_F(ListEditorsTest, each_editor_asks_with_its_own_prompt_and_title) {
    const std::pair<RoomList, const char*> cases[] = {
        {RoomList::autoban, "Autoban: Enter user to add to autoban"},
        {RoomList::words, "Wordban: Enter word to add to wordban"},
        {RoomList::imm, "Immune: Enter user to add to immune list"},
    };
    for (const auto& [list, prompt] : cases) {
        start_case(list, {});
        editors().add_click(list);  // cancelled
        dialogs.settle();
        EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{prompt});
        EXPECT_TRUE(editors().entries(list).empty());
        EXPECT_TRUE(queued().empty());
    }
}

TEST_F(ListEditorsTest, add_appends_the_entry_as_typed_or_refuses_silently) {
    struct Case {
        RoomList list;
        std::vector<std::string> listed;
        std::string typed;  // empty: the box cancelled
        std::vector<std::string> expected;
        std::vector<std::string> said;
        std::string counter;
    };
    // Length is counted without spaces: autoban and immune need two characters, so " a  " fails
    // and "ab" passes, while words need three, so "n o  " fails and "bad" passes. Duplicates are
    // compared without spaces and case, which makes "A B" the same as "ab", but a star counts, so
    // "*bob" may stand beside "bob". What is stored is the text as typed, leading space included.
    const Case cases[] = {
        {RoomList::autoban, {}, "a", {}, {}, "AutoBan: 0"},
        {RoomList::autoban, {}, " a  ", {}, {}, "AutoBan: 0"},
        {RoomList::autoban, {}, "", {}, {}, "AutoBan: 0"},
        {RoomList::autoban, {}, "ab", {"ab"}, {"ab added to autoban"}, "AutoBan: 1"},
        {RoomList::autoban, {"ab"}, "A B", {"ab"}, {}, "AutoBan: 1"},
        {RoomList::autoban,
         {"x1"},
         "*bob",
         {"x1", "*bob"},
         {"*bob added to autoban"},
         "AutoBan: 2"},
        {RoomList::autoban,
         {"bob"},
         "*bob",
         {"bob", "*bob"},
         {"*bob added to autoban"},
         "AutoBan: 2"},
        {RoomList::autoban, {"* Bob"}, "*BOB", {"* Bob"}, {}, "AutoBan: 1"},
        {RoomList::words, {}, "no", {}, {}, "Wordban: 0"},
        {RoomList::words, {}, "n o  ", {}, {}, "Wordban: 0"},
        {RoomList::words, {}, "bad", {"bad"}, {"bad added to wordban"}, "Wordban: 1"},
        {RoomList::words, {}, "b a d", {"b a d"}, {"b a d added to wordban"}, "Wordban: 1"},
        {RoomList::words, {"bad"}, "BAD", {"bad"}, {}, "Wordban: 1"},
        {RoomList::words,
         {},
         "a very long phrase indeed",
         {"a very long phrase indeed"},
         {"a very long phrase indeed added to wordban"},
         "Wordban: 1"},
        {RoomList::imm, {}, "J", {}, {}, "Immune: 0"},
        {RoomList::imm, {}, "Jo", {"Jo"}, {"Jo now immune"}, "Immune: 1"},
        {RoomList::imm, {"joesmith"}, "Joe Smith", {"joesmith"}, {}, "Immune: 1"},
        {RoomList::imm,
         {"Ann", "Bob"},
         " Joe Smith",
         {"Ann", "Bob", " Joe Smith"},
         {" Joe Smith now immune"},
         "Immune: 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(name_of(c.list)) + " typed '" + c.typed + "'");
        start_case(c.list, c.listed);
        add(c.list, c.typed);
        EXPECT_EQ(editors().entries(c.list), c.expected);
        EXPECT_EQ(queued(), c.said);
        EXPECT_EQ(editors().counter(c.list), c.counter);
        EXPECT_TRUE(dialogs.boxes().empty());
        expect_others_empty(c.list);
    }
}

TEST_F(ListEditorsTest, a_duplicate_is_looked_for_in_its_own_list_only) {
    // No start_case here, so this goes through the engine's own editors. The name on the immune
    // list differs from the typed one in case only, and the adds would be refused if duplicates
    // were looked for across lists.
    probe(engine).state().set_list(RoomList::imm, {"Joe"});
    add(RoomList::autoban, "joe");
    add(RoomList::words, "joe");
    EXPECT_EQ(engine.state().auto_ban(), std::vector<std::string>{"joe"});
    EXPECT_EQ(engine.state().words(), std::vector<std::string>{"joe"});
    EXPECT_EQ(queued(), (std::vector<std::string>{"joe added to autoban", "joe added to wordban"}));
}

TEST_F(ListEditorsTest, remove_says_so_and_selects_the_new_last_entry) {
    struct Case {
        RoomList list;
        std::vector<std::string> listed;
        std::optional<std::size_t> select;
        std::vector<std::string> expected;
        std::vector<std::string> said;
        std::optional<std::size_t> selected_after;
        std::string counter;
    };
    // After a removal the selection is the last entry left, its index one less than the new size:
    // taking index 2 out of three leaves two entries and selects 1. When nothing is left, nothing
    // is selected. An index past the end, 5 in a list of one, counts as no selection and the click
    // does nothing.
    const Case cases[] = {
        {RoomList::autoban,
         {"a1", "*b2", "c3"},
         1,
         {"a1", "c3"},
         {"*b2 removed from autoban"},
         1,
         "AutoBan: 2"},
        {RoomList::words,
         {"bad", "worse", "worst"},
         1,
         {"bad", "worst"},
         {"worse removed from wordban"},
         1,
         "Wordban: 2"},
        {RoomList::imm,
         {"Ann", "Bob", "Cy"},
         1,
         {"Ann", "Cy"},
         {"Bob removed from immune list"},
         1,
         "Immune: 2"},
        {RoomList::imm,
         {"Ann", "Bob", "Cy"},
         2,
         {"Ann", "Bob"},
         {"Cy removed from immune list"},
         1,
         "Immune: 2"},
        {RoomList::words,
         {"bad", "worse"},
         0,
         {"worse"},
         {"bad removed from wordban"},
         0,
         "Wordban: 1"},
        {RoomList::autoban,
         {"only"},
         0,
         {},
         {"only removed from autoban"},
         std::nullopt,
         "AutoBan: 0"},
        {RoomList::imm,
         {"Ann", "Bob"},
         std::nullopt,
         {"Ann", "Bob"},
         {},
         std::nullopt,
         "Immune: 2"},
        {RoomList::words, {"bad"}, 5, {"bad"}, {}, std::nullopt, "Wordban: 1"},
        {RoomList::autoban, {}, std::nullopt, {}, {}, std::nullopt, "AutoBan: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(name_of(c.list)) + " selecting " +
                     (c.select ? std::to_string(*c.select) : "nothing"));
        start_case(c.list, c.listed);
        editors().select(c.list, c.select);
        editors().remove_click(c.list);
        EXPECT_EQ(editors().entries(c.list), c.expected);
        EXPECT_EQ(queued(), c.said);
        EXPECT_EQ(editors().selected(c.list), c.selected_after);
        EXPECT_EQ(editors().counter(c.list), c.counter);
        EXPECT_TRUE(dialogs.boxes().empty());
    }
}

TEST_F(ListEditorsTest, each_list_keeps_its_own_selection) {
    probe(engine).state().set_list(RoomList::autoban, {"a1", "a2"});
    probe(engine).state().set_list(RoomList::words, {"bad", "worse"});
    probe(engine).state().set_list(RoomList::imm, {"Ann"});
    editors().select(RoomList::autoban, 1);
    editors().select(RoomList::words, 0);
    EXPECT_EQ(editors().selected(RoomList::imm), std::nullopt);
    // Nothing is selected in this list, so the click must leave Ann alone and must not borrow the
    // index set for another list.
    editors().remove_click(RoomList::imm);
    editors().remove_click(RoomList::words);
    EXPECT_EQ(engine.state().immune(), std::vector<std::string>{"Ann"});
    EXPECT_EQ(engine.state().words(), std::vector<std::string>{"worse"});
    EXPECT_EQ(engine.state().auto_ban(), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(editors().selected(RoomList::autoban), std::optional<std::size_t>(1));
    editors().select(RoomList::autoban, std::nullopt);
    editors().remove_click(RoomList::autoban);
    EXPECT_EQ(engine.state().auto_ban(), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(queued(), std::vector<std::string>{"bad removed from wordban"});
}

TEST_F(ListEditorsTest, a_selection_moved_or_removed_behind_the_page_counts_as_none) {
    struct Case {
        const char* what;
        std::function<void(ModerationState&)> change;
        std::optional<std::size_t> selected_after;
    };
    // The selection is index 1, worse. Taking out bad moves worse to index 0 and puts worst at 1,
    // so keeping the bare index would make the next click remove the wrong word; the selection is
    // given up instead. Changes behind the selected entry leave it in place, and the click still
    // removes worse.
    const Case cases[] = {
        {"an earlier entry removed", [](auto& m) { m.remove_entry_at(RoomList::words, 0); },
         std::nullopt},
        {"the entry itself removed", [](auto& m) { m.remove_entry_at(RoomList::words, 1); },
         std::nullopt},
        {"the list emptied", [](auto& m) { m.set_list(RoomList::words, {}); }, std::nullopt},
        {"a later entry removed",
         [](auto& m) { m.remove_entry_at(RoomList::words, m.words().size() - 1); }, 1},
        {"entries appended", [](auto& m) { m.append_entry(RoomList::words, "more"); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_case(RoomList::words, {"bad", "worse", "worst"});
        editors().select(RoomList::words, 1);
        c.change(probe(engine).state());
        EXPECT_EQ(editors().selected(RoomList::words), c.selected_after);
        // Taken after the outside change and before the click, so the comparison below shows the
        // effect of the click alone.
        const std::vector<std::string> before = engine.state().words();
        editors().remove_click(RoomList::words);
        if (!c.selected_after) {
            EXPECT_EQ(engine.state().words(), before);
            EXPECT_TRUE(queued().empty());
        } else {
            EXPECT_EQ(queued(), std::vector<std::string>{"worse removed from wordban"});
        }
    }
}

TEST_F(ListEditorsTest, counters_follow_changes_made_elsewhere) {
    probe(engine).state().set_list(RoomList::autoban, {"a", "b", "c"});
    probe(engine).state().set_list(RoomList::words, {"bad"});
    EXPECT_EQ(editors().counter(RoomList::autoban), "AutoBan: 3");
    EXPECT_EQ(editors().counter(RoomList::words), "Wordban: 1");
    EXPECT_EQ(editors().counter(RoomList::imm), "Immune: 0");
    // Compares addresses, not contents: entries() must hand out the state's own vector. A copy
    // kept by the editors would go stale when a list is changed from elsewhere.
    EXPECT_EQ(&editors().entries(RoomList::autoban), &engine.state().auto_ban().entries());
    EXPECT_EQ(&editors().entries(RoomList::words), &engine.state().words().entries());
    EXPECT_EQ(&editors().entries(RoomList::imm), &engine.state().immune().entries());
}


TEST_F(ListEditorsTest, an_entry_takes_the_mode_chosen_and_the_rows_show_it) {
    // The mode is chosen before the add and stored with that entry, so choosing another for the
    // next word leaves this one as it was.
    editors().choose_add_mode(RoomList::words, MatchMode::whole_word);
    add(RoomList::words, "ass");
    editors().choose_add_mode(RoomList::words, MatchMode::anywhere);
    add(RoomList::words, "spam");
    editors().choose_add_mode(RoomList::autoban, MatchMode::starts_with);
    add(RoomList::autoban, "bob");
    // The immune and allow lists have no modes: a choice for them changes nothing.
    editors().choose_add_mode(RoomList::imm, MatchMode::ends_with);
    add(RoomList::imm, "Ann");
    EXPECT_EQ(editors().add_mode(RoomList::imm), MatchMode::anywhere);
    EXPECT_EQ(probe(engine).state().words().modes(),
              (std::vector<MatchMode>{MatchMode::whole_word, MatchMode::anywhere}));
    // Anywhere is the plain case and is not written out; another mode follows the entry in
    // brackets, here and in the chat lines below. The list itself holds the bare text.
    EXPECT_EQ(editors().rows(RoomList::words),
              (std::vector<std::string>{"ass  (whole word)", "spam"}));
    EXPECT_EQ(editors().rows(RoomList::autoban), std::vector<std::string>{"bob  (starts with)"});
    EXPECT_EQ(editors().rows(RoomList::imm), std::vector<std::string>{"Ann"});
    EXPECT_EQ(queued(), (std::vector<std::string>{"ass added to wordban (whole word)",
                                                  "spam added to wordban",
                                                  "bob added to autoban (starts with)",
                                                  "Ann now immune"}));
    // The rows follow a change made from elsewhere.
    probe(engine).state().set_entry_mode(RoomList::words, 1, MatchMode::ends_with);
    EXPECT_EQ(editors().rows(RoomList::words),
              (std::vector<std::string>{"ass  (whole word)", "spam  (ends with)"}));
}

TEST_F(ListEditorsTest, the_allow_list_is_edited_as_the_others_are) {
    // Two letters are refused here as they are for words, and the upper-case repeat is a
    // duplicate, so three adds leave one entry and one line in chat.
    add(RoomList::allow, "cl");
    add(RoomList::allow, "classic");
    add(RoomList::allow, "CLASSIC");
    EXPECT_EQ(probe(engine).state().allowed(), std::vector<std::string>{"classic"});
    EXPECT_EQ(editors().counter(RoomList::allow), "Allowed: 1");
    editors().select(RoomList::allow, 0);
    editors().remove_click(RoomList::allow);
    EXPECT_TRUE(probe(engine).state().allowed().empty());
    EXPECT_EQ(queued(), (std::vector<std::string>{"classic added to allowed words",
                                                  "classic removed from allowed words"}));
}

// Jonas, Joe and Jon are in the room, and Ann, who is immune.
class BroadEntries : public ListEditorsTest {
protected:
    void SetUp() override {
        ListEditorsTest::SetUp();
        for (const char* name : {"Jonas", "Joe", "Jon", "Ann"}) probe(engine).state().add_user(name);
        // Ann is counted among the people present but not among those hit, which is where the 3 of
        // 4 in the questions below comes from.
        probe(engine).state().set_list(RoomList::imm, {"Ann"});
        dialogs.hold = true;
    }
    // The operator types the entry into the add box, which then goes.
    void type_entry(const std::string& typed) {
        editors().add_click(RoomList::autoban);
        // A failed assertion in a helper returns from the helper only, not from the test that
        // called it, so the caller runs on.
        ASSERT_TRUE(dialogs.is_open());
        dialogs.type(typed);
    }
};

TEST_F(BroadEntries, an_entry_that_would_hit_many_asks_first_and_yes_adds_it) {
    // Here two people hit bring up the question and one does not: jon as a start hits Jon and
    // Jonas, joe only Joe, and *ann only Ann, who is immune. Names are listed alphabetically,
    // though Jonas was added first. A lone star gets its own wording.
    const struct {
        std::string typed;
        MatchMode mode;
        std::string question;  // none: added at once
    } cases[] = {
        {"*", MatchMode::anywhere,
         "\"*\" hits every name: whoever joins or speaks would be ejected, 3 of the 4 people "
         "here now (Joe, Jon, Jonas). Add it to the auto-ban list anyway?"},
        {"*jo", MatchMode::anywhere,
         "\"*jo\" would hit 3 of the 4 people in the room now (Joe, Jon, Jonas). Add it to the "
         "auto-ban list anyway?"},
        {"jo", MatchMode::starts_with,
         "\"jo\" would hit 3 of the 4 people in the room now (Joe, Jon, Jonas). Add it to the "
         "auto-ban list anyway?"},
        {"jon", MatchMode::starts_with,
         "\"jon\" would hit 2 of the 4 people in the room now (Jon, Jonas). Add it to the "
         "auto-ban list anyway?"},
        {"joe", MatchMode::anywhere, ""},            // one person
        {"*ann", MatchMode::anywhere, ""},           // immune
        {"**", MatchMode::whole_word, ""},           // stars alone have no word
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        probe(engine).state().set_list(RoomList::autoban, {});
        editors().choose_add_mode(RoomList::autoban, c.mode);
        queued();
        dialogs.boxes().clear();
        type_entry(c.typed);
        if (c.question.empty()) {
            EXPECT_TRUE(dialogs.boxes().empty());
            EXPECT_EQ(probe(engine).state().auto_ban().size(), 1u);
            continue;
        }
        ASSERT_TRUE(dialogs.is_open());
        ASSERT_EQ(dialogs.boxes().size(), 1u);
        EXPECT_EQ(dialogs.boxes()[0].text, c.question);
        EXPECT_EQ(dialogs.boxes()[0].title, "Autoban");
        EXPECT_TRUE(probe(engine).state().auto_ban().empty());  // nothing until the answer
        dialogs.answer(Answer::Yes);
        EXPECT_EQ(probe(engine).state().auto_ban(), std::vector<std::string>{c.typed});
        EXPECT_EQ(probe(engine).state().auto_ban().mode(0), c.mode);
        EXPECT_EQ(queued().size(), 1u);
    }
}

TEST_F(BroadEntries, no_adds_nothing_and_an_entry_added_meanwhile_is_not_added_twice) {
    type_entry("*jo");
    ASSERT_TRUE(dialogs.is_open());
    dialogs.answer(Answer::No);
    EXPECT_TRUE(probe(engine).state().auto_ban().empty());
    EXPECT_TRUE(queued().empty());

    type_entry("*jo");
    ASSERT_TRUE(dialogs.is_open());
    // Spaces and case aside this is the same entry, so the duplicate check has to be made again
    // when Yes arrives; one made when the text was typed is out of date by then.
    probe(engine).state().append_entry(RoomList::autoban, "* JO");  // from the room, while asked
    dialogs.answer(Answer::Yes);
    EXPECT_EQ(probe(engine).state().auto_ban(), std::vector<std::string>{"* JO"});
    EXPECT_TRUE(queued().empty());

    // With the entry checks off, each is taken as it always was: "*" is too short
    // and refused without a word, "*jo" added at once.
    probe(engine).state().set_list(RoomList::autoban, {});
    probe(engine).state().set_entry_checks(false);
    type_entry("*");
    type_entry("*jo");
    EXPECT_FALSE(dialogs.is_open());
    EXPECT_EQ(probe(engine).state().auto_ban(), std::vector<std::string>{"*jo"});
    EXPECT_EQ(queued(), std::vector<std::string>{"*jo added to autoban"});
}

TEST_F(ListEditorsTest, the_test_field_says_what_the_lists_would_do) {
    probe(engine).state().set_list(RoomList::words, {"ass"}, {MatchMode::whole_word});
    probe(engine).state().set_list(RoomList::autoban, {"*spam"});
    EXPECT_EQ(editors().test_result(), "");
    // A typed text is tried as a line against the words and as a name against the autoban entries.
    // "classic" contains "ass" but not as a word of its own; "a$$" is read as "ass" by folding;
    // "Spammer" contains "spam", and case does not matter.
    const std::pair<const char*, const char*> cases[] = {
        {"what a classic", "nothing would act"},
        {"you a$$", "ass (whole word, folded) would hit the line"},
        {"Spammer 7", "*spam (anywhere, folded) would hit the name"},
        {"", ""},
    };
    for (const auto& [typed, result] : cases) {
        SCOPED_TRACE(typed);
        editors().set_test_text(typed);
        EXPECT_EQ(editors().test_text(), typed);
        EXPECT_EQ(editors().test_result(), result);
    }
    // The answer follows the lists.
    editors().set_test_text("you a$$");
    // Without folding the dollar signs stay as they are and no longer match. The text is not set
    // again, so the result has to be worked out from the current settings.
    editors().set_folding(RoomList::words, false);
    EXPECT_EQ(editors().test_result(), "nothing would act");
    // A paste longer than any line is cut to one.
    editors().set_test_text(std::string(limits::kMaxChatText + 10, 'x'));
    // The text set was ten characters over the limit; what is kept is exactly the limit, so a long
    // paste is shortened and not refused.
    EXPECT_EQ(editors().test_text().size(), limits::kMaxChatText);
}

}  // namespace
}  // namespace tovi
