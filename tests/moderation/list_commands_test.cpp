// ab and akw with a match mode, ab's refusal of an entry that would hit much of
// the room, and check: through the whole core, as an op says them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "moderation/commands_fixture.h"
#include "support/ban_pause_steps.h"

namespace tovi {
namespace {

using tovi::test::probe;

using Lines = std::vector<std::string>;

// One row of the table below: what the op says, under which setting, and all that must hold
// afterwards. The entries and modes run in parallel, so entries[0] is matched by modes[0], and a
// refused line expects both to be empty.
struct ListCommand {
    std::string line;
    bool entry_checks;
    Lines answers;
    // The list the line changes, as it stands afterwards, with its modes.
    RoomList list;
    std::vector<std::string> entries;
    std::vector<MatchMode> modes;
};

class ListCommands : public test::CommandsFixture {};

// Every row starts from empty lists, says one line as the op, then compares the reply and the
// whole list with its modes. A wrong split at the comma therefore shows twice, in the words of the
// answer and in the entry kept.
TEST_F(ListCommands, ab_and_akw_take_a_mode_after_a_comma_with_the_entry_checks_on) {
    // The mode an entry gets when the line names none, and also when it says "any". The answer
    // then carries no mode in brackets.
    const MatchMode any = MatchMode::anywhere;
    // In "AKW Hell , Start /" the case of the command and of the mode does not matter, the spaces
    // round both parts go, and the word is kept as "hell". In "ab *b*o*b,word/" only the leading
    // star stays, which leaves "*bob".
    const ListCommand cases[] = {
        {"akw ass,word/", true, {"ass added to word ban (whole word)"}, RoomList::words,
         {"ass"}, {MatchMode::whole_word}},
        {"AKW Hell , Start /", true, {"hell added to word ban (starts with)"}, RoomList::words,
         {"hell"}, {MatchMode::starts_with}},
        {"akw ass,any/", true, {"ass added to word ban"}, RoomList::words, {"ass"}, {any}},
        // No mode after the comma: the comma is the word's, as it always was.
        {"akw a,b,c/", true, {"a,b,c added to word ban"}, RoomList::words, {"a,b,c"}, {any}},
        {"akw ass,wrod/", true, {"ass,wrod added to word ban"}, RoomList::words, {"ass,wrod"},
         {any}},
        // The length is the word's: fourteen letters and the mode.
        {"akw abcdefghijklmn,end/", true, {"abcdefghijklmn added to word ban (ends with)"},
         RoomList::words, {"abcdefghijklmn"}, {MatchMode::ends_with}},
        {"akw ,word/", true, {"You must enter a word to add"}, RoomList::words, {}, {}},
        {"akw no,word/", true, {"Keyword must be 3 or more chars long"}, RoomList::words, {}, {}},
        // Off, the line is read as it always was.
        {"akw ass,word/", false, {"ass,word added to word ban"}, RoomList::words, {"ass,word"},
         {any}},
        {"ab bob,start/", true, {"bob added to auto ban (starts with)"}, RoomList::autoban,
         {"bob"}, {MatchMode::starts_with}},
        {"ab *b*o*b,word/", true, {"*bob added to auto ban (whole word)"}, RoomList::autoban,
         {"*bob"}, {MatchMode::whole_word}},
        {"ab bob,start/", false, {"bob,start added to auto ban"}, RoomList::autoban,
         {"bob,start"}, {any}},
    };
    for (const ListCommand& c : cases) {
        SCOPED_TRACE(c.line + (c.entry_checks ? " (checks on)" : " (checks off)"));
        // Rows reuse words such as "ass" and "bob", and the lists are compared whole, so an entry
        // left by an earlier row would fail the next one.
        probe(engine).state().set_list(RoomList::words, {});
        probe(engine).state().set_list(RoomList::autoban, {});
        // Set before the line is said, because it decides how the comma is read: "akw ass,word/"
        // adds "ass" as a whole word with the checks on, and "ass,word" matched anywhere with them
        // off.
        probe(engine).state().set_entry_checks(c.entry_checks);
        answers();
        op_says(c.line);
        EXPECT_EQ(answers(), c.answers);
        EXPECT_EQ(probe(engine).state().list(c.list).entries(), c.entries);
        EXPECT_EQ(probe(engine).state().list(c.list).modes(), c.modes);
    }
}

// The room holds Jonas, Jonas 2, Ann (immune), Joe and Boss (immune): five
// people, three of whom an entry can hit.
TEST_F(ListCommands, ab_refuses_an_entry_that_would_hit_more_than_a_quarter_of_the_room) {
    // The fifth person sets the limit: a quarter of five is 1.25, so an entry that hits one person
    // is added and one that hits two is refused.
    probe(engine).state().add_user("Jonas 2");
    // "*jo" hits Jonas, Jonas 2 and Joe, and "jon" as a start hits the two Jonases. The immune are
    // left out of the hits but still count among the 5 people the answer names.
    const struct {
        std::string line;
        bool entry_checks;
        std::string answer;
        bool added;
    } cases[] = {
        {"ab *jo/", true, "*jo would hit 3 of the 5 people here, not added to auto ban", false},
        {"ab jon,start/", true, "jon would hit 2 of the 5 people here, not added to auto ban",
         false},
        {"ab j0e/", true, "j0e added to auto ban", true},    // one person: what a list is for
        {"ab *ann/", true, "*ann added to auto ban", true},  // the immune never count
        {"ab *jo/", false, "*jo added to auto ban", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Without this, an entry added by one row would still be counted in the size check of the
        // next.
        probe(engine).state().set_list(RoomList::autoban, {});
        probe(engine).state().set_entry_checks(c.entry_checks);
        answers();
        op_says(c.line);
        EXPECT_EQ(answers(), Lines{c.answer});
        EXPECT_EQ(probe(engine).state().auto_ban().size(), c.added ? 1u : 0u);
        // Adding an entry ejects nobody by itself, even where it matches someone present, as "j0e"
        // does Joe and the last row's "*jo" does three people.
        EXPECT_EQ(requests(), Lines{});
    }
}

// The text after "check" is tried both as a name against the auto ban and as a line against the
// word ban. Where both would act, the answer gives the name's hit first and joins the two with a
// semicolon.
TEST_F(ListCommands, check_says_which_entry_would_hit_a_line_or_a_name) {
    // The modes stand in the order of the words: "ass" must be a whole word, so "classic" passes,
    // while "hell" is found inside "Hello".
    probe(engine).state().set_list(RoomList::words, {"ass", "hell"},
                            {MatchMode::whole_word, MatchMode::anywhere});
    probe(engine).state().set_list(RoomList::autoban, {"*spam"});
    // The allowed word contains "hell", so the answer for "a shell" still names the entry but says
    // that the allowed word prevents the hit.
    probe(engine).state().set_list(RoomList::allow, {"shell"});
    const struct {
        std::string line;
        std::string answer;
    } cases[] = {
        {"check what a classic/", "nothing would act"},
        {"check you 4ss/", "ass (whole word, folded) would hit the line"},
        {"CHECK  Hello There /", "hell (anywhere, folded) would hit the line"},
        {"check a shell/", "hell (anywhere, folded) would hit the line but for an allowed word"},
        {"check Spammer 1/", "*spam (anywhere, folded) would hit the name"},
        {"check spam ass/",
         "*spam (anywhere, folded) would hit the name; ass (whole word, folded) would hit the "
         "line"},
        {"check Ann/", "nothing would act"},
        {"check /", "You must enter a name or a line to check"},
        {"check   /", "You must enter a name or a line to check"},
    };
    // The lists are set once for all rows, which works because a check leaves them as they were.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        op_says(c.line);
        EXPECT_EQ(answers(), Lines{c.answer});
    }
    // Without folding "4ss" no longer reads as "ass", so nothing would act. The plain word still
    // hits, and its answer drops "folded".
    probe(engine).state().set_folding(RoomList::words, false);
    op_says("check you 4ss/");
    EXPECT_EQ(answers(), Lines{"nothing would act"});
    op_says("check you ass/");
    EXPECT_EQ(answers(), Lines{"ass (whole word) would hit the line"});
    // Setting the switch to true turns the word ban off. The check still finds the entry, and adds
    // that it would not act at present.
    probe(engine).state().set_switch(Switch::wordban, true);
    op_says("check you ass/");
    EXPECT_EQ(answers(), Lines{"ass (whole word) would hit the line, but word ban is off"});
    // Nothing changes, and the history keeps no row of it.
    EXPECT_EQ(probe(engine).state().words().size(), 2u);
    EXPECT_TRUE(engine.history().rows().empty());
}

// An op who may check quotes the words he asks about; one who may not, or a
// line that is no check, meets the word ban as ever.
TEST_F(ListCommands, a_check_is_not_held_against_the_op_who_may_run_it) {
    // Boss is op 0, so Helper becomes op 1, the index used in set_permission below. He has to be
    // someone the word ban can hit, or the rows that expect an eject would prove nothing.
    probe(engine).state().append_op("Helper");  // not immune
    probe(engine).state().add_user("Helper");
    probe(engine).state().set_list(RoomList::words, {"ass"}, {MatchMode::whole_word});
    const struct {
        const char* what;
        // Makes the one change that sets the row apart; null leaves the op allowed to check. In
        // "no slash" nothing is withdrawn, so the missing slash alone makes the line ordinary
        // chat.
        std::function<void(Engine&)> prepare;
        std::string line;
        Lines answers;
        Lines requests;
    } cases[] = {
        {"a check", nullptr, "check you ass/", {"ass (whole word, folded) would hit the line"},
         {}},
        {"no permission", [](Engine& e) { probe(e).state().set_permission(1, OpPermission::akw, true); },
         "check you ass/", {"Helper will be banned for using the word: ass"}, {"eject Helper"}},
        {"switched off", [](Engine& e) { probe(e).state().set_switch(Switch::addword, true); },
         "check you ass/", {"Helper will be banned for using the word: ass"}, {"eject Helper"}},
        {"checks off", [](Engine& e) { probe(e).state().set_entry_checks(false); }, "check you ass/",
         {"Helper will be banned for using the word: ass"}, {"eject Helper"}},
        {"no slash", nullptr, "check you ass", {"Helper will be banned for using the word: ass"},
         {"eject Helper"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An eject starts the ban pause, and the pause holds later ejects. It has to end here, or
        // the next row's "eject Helper" would not be there to compare.
        test::run_out(probe(engine).pause());
        // True withdraws a permission and false gives it back. This and the two settings after it
        // undo the previous row's change, so each row fails for its own reason only.
        probe(engine).state().set_permission(1, OpPermission::akw, false);
        probe(engine).state().set_switch(Switch::addword, false);
        probe(engine).state().set_entry_checks(true);
        if (c.prepare) c.prepare(engine);
        answers();
        requests();
        says("Helper", c.line);
        EXPECT_EQ(answers(), c.answers);
        EXPECT_EQ(requests(), c.requests);
    }
}

// A check that is switched off or not permitted is answered with a refusal. With the entry checks
// off the word is no command at all, so the expected answers are empty rather than a refusal.
TEST_F(ListCommands, check_refuses_in_the_shared_order_and_is_no_command_with_the_checks_off) {
    const struct {
        const char* what;
        std::function<void(Engine&)> prepare;
        Lines answers;
    } cases[] = {
        {"switched off", [](Engine& e) { probe(e).state().set_switch(Switch::addword, true); },
         {"Check is currently disabled"}},
        {"permission withdrawn",
         [](Engine& e) { probe(e).state().set_permission(0, OpPermission::akw, true); },
         {"Boss does not have permission to check"}},
        {"checks off", [](Engine& e) { probe(e).state().set_entry_checks(false); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Everything is put back before prepare runs, since the reverse order would wipe out the
        // very change the row is about.
        probe(engine).state().set_permission(0, OpPermission::akw, false);
        probe(engine).state().set_switch(Switch::addword, false);
        probe(engine).state().set_entry_checks(true);
        // Called without a test for null, unlike in the table above, so a new row here must supply
        // a function.
        c.prepare(engine);
        answers();
        op_says("check joe/");
        EXPECT_EQ(answers(), c.answers);
    }
}

}  // namespace
}  // namespace tovi
