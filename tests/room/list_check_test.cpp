/*
 * Checks the wording that list_verdict gives for a sample text, and the count and warnings for an
 * auto-ban entry before it is added. The verdict cases each prepare a fresh ModerationState and
 * compare the whole answer, so a changed word or separator fails. The reach test fills one roster,
 * gets an EntryReach from auto_ban_reach and passes it on to broad, reach_question and
 * reach_refusal. Its later checks of "*" reuse that roster and its immune name.
 */
#include "room/list_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "room/moderation_state.h"

namespace tovi {
namespace {

// What the Test field and check say, for the states that change the answer.
TEST(ListVerdict, names_the_entry_its_mode_and_folding_or_says_nothing_would_act) {
    const struct {
        const char* what;
        // May be empty, as in the first case; calling an empty std::function throws, hence the
        // test before the call in the loop.
        std::function<void(ModerationState&)> prepare;
        std::string text;
        std::string answer;
    } cases[] = {
        {"nothing listed", nullptr, "anything at all", "nothing would act"},
        {"a name", [](ModerationState& m) { m.set_list(RoomList::autoban, {"*spam"}); },
         "Spam King", "*spam (anywhere, folded) would hit the name"},
        {"an immune name",
         [](ModerationState& m) {
             m.set_list(RoomList::autoban, {"*spam"});
             m.set_list(RoomList::imm, {"spamking"});
         },
         "Spam King", "*spam (anywhere, folded) matches the name, but it is immune"},
        {"the auto-ban off",
         [](ModerationState& m) {
             m.set_list(RoomList::autoban, {"bob"}, {MatchMode::starts_with});
             // True switches the auto-ban off here, as the expected answer shows; the entry is
             // still reported, with the reason nothing would happen.
             m.set_switch(Switch::autoban, true);
         },
         "Bobby", "bob (starts with, folded) would hit the name, but auto-ban is off"},
        {"unfolded", [](ModerationState& m) {
             m.set_list(RoomList::words, {"hell"}, {MatchMode::ends_with});
             // With folding off the answer drops ", folded" and names the mode alone.
             m.set_folding(RoomList::words, false);
         },
         "a shell", "hell (ends with) would hit the line"},
        {"a long entry is cut",
         [](ModerationState& m) {
             // The entry has 26 letters; the answer shows 24, up to x, and then three dots.
             m.set_list(RoomList::words, {"abcdefghijklmnopqrstuvwxyz"});
         },
         "abcdefghijklmnopqrstuvwxyz!",
         "abcdefghijklmnopqrstuvwx... (anywhere, folded) would hit the line"},
        {"both lists", [](ModerationState& m) {
             // One text is tried as a name and as a line, and the two findings are joined by "; "
             // with the name first.
             m.set_list(RoomList::autoban, {"*ass"});
             m.set_list(RoomList::words, {"ass"}, {MatchMode::whole_word});
         },
         "ass",
         "*ass (anywhere, folded) would hit the name; ass (whole word, folded) would hit the "
         "line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModerationState m;
        if (c.prepare) c.prepare(m);
        EXPECT_EQ(list_verdict(m, c.text), c.answer);
    }
}

TEST(EntryReach, counts_the_people_here_it_would_eject_and_names_the_first_three) {
    ModerationState m;
    // Added out of order on purpose: r.first follows the sorted roster, so "Jo Jo" comes before
    // "Joe" although Joe was added earlier. The fragment "jo" is in the keys joe, jon, jojo and
    // jody.
    for (const char* name : {"Zed", "Joe", "Jon", "Jo Jo", "Jody", "Ann"}) m.add_user(name);
    m.set_list(RoomList::imm, {"Jody"});
    const EntryReach r = auto_ban_reach(m, "*jo", MatchMode::anywhere);
    EXPECT_FALSE(r.every_name);
    EXPECT_EQ(r.hit, 3u);  // Jody is immune
    EXPECT_EQ(r.people, 6u);
    EXPECT_EQ(r.first, (std::vector<std::string>{"Jo Jo", "Joe", "Jon"}));
    EXPECT_TRUE(broad(r));
    EXPECT_EQ(reach_question("*jo", r),
              "\"*jo\" would hit 3 of the 6 people in the room now (Jo Jo, Joe, Jon). Add it to "
              "the auto-ban list anyway?");
    EXPECT_EQ(reach_refusal("*jo", r), "*jo would hit 3 of the 6 people here, not added to auto ban");

    // More than a quarter, and more than one: a single name is what the list is for.
    const struct {
        std::size_t hit, people;
        // Both limits are strict: 2 of 8 is exactly a quarter and passes as not broad, while 2 of
        // 7 is over it. 1 of 2 is half the room but a single person.
        bool broad;
    } thresholds[] = {{1, 2, false}, {2, 8, false}, {2, 7, true}, {3, 11, true}, {3, 12, false}};
    for (const auto& t : thresholds) {
        EntryReach e;
        e.hit = t.hit;
        e.people = t.people;
        EXPECT_EQ(broad(e), t.broad) << t.hit << " of " << t.people;
    }
    // Spaces around the star make no difference. The hit count still leaves out immune Jody, 5 of
    // 6, though every_name is set.
    const EntryReach star = auto_ban_reach(m, " * ", MatchMode::anywhere);
    EXPECT_TRUE(star.every_name);
    EXPECT_TRUE(broad(star));
    EXPECT_EQ(star.hit, 5u);
    // The star is a wildcard in the anywhere mode; as a whole word it does not reach everybody.
    EXPECT_FALSE(auto_ban_reach(m, "*", MatchMode::whole_word).every_name);
}

}  // namespace
}  // namespace tovi
