/*
 * Exercises ModerationState through its public calls: list matching, ops with their permission
 * flags, the banned names and the roster. Names are compared by a key without spaces and with
 * ASCII letters lowered, so many tests store one spelling and look up another. Banned names mostly
 * arrive as hex text through add_banned_name, whose second argument says whether the name is
 * complete. The tests that need a ModerationState build their own, so nothing carries over between
 * them, but within a test the order of calls matters, since later checks depend on earlier
 * additions and removals.
 */
#include "room/moderation_state.h"

#include <gtest/gtest.h>

#include "policy/limits.h"
#include "relay/hex_packet.h"

namespace tovi {
namespace {

TEST(ScreenNameKey, drops_spaces_and_lowers_ascii_only) {
    // Digits stay in the key, so "Joe Smith 7" and "Joe Smith" are different people.
    EXPECT_EQ(screen_name_key(" Joe  Smith 7 "), "joesmith7");
    EXPECT_EQ(screen_name_key("\xC9LAN"), "\xC9lan");  // bytes beyond ASCII stay as they are
}

struct MatchCase {
    std::vector<std::string> entries;
    const char* name;
    bool matches;
};

class AutoBanMatch : public ::testing::TestWithParam<MatchCase> {};

// Without a star the whole key must be equal: "bob" matches "B O B" but not "bobby". With one, the
// rest of the entry may stand anywhere in the key, so "*bob" is found in "bigbob7". A miss on one
// entry does not end the search: "nobody" fails and "*bad" still hits "verybadguy".
TEST_P(AutoBanMatch, by_key_or_by_wildcard_fragment) {
    ModerationState s;
    s.set_list(RoomList::autoban, GetParam().entries);
    EXPECT_EQ(s.auto_ban_match(GetParam().name), GetParam().matches) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoBanMatch,
    ::testing::Values(MatchCase{{"*"}, "Anybody At All", true}, MatchCase{{" * "}, "x", true},
                      MatchCase{{"*bob"}, "Big Bob 7", true}, MatchCase{{"*bob"}, "bobby", true},
                      MatchCase{{"* B o B"}, "BIGBOB", true}, MatchCase{{"bob"}, "B O B", true},
                      MatchCase{{"bob"}, "bobby", false}, MatchCase{{"bob"}, "Big Bob 7", false},
                      MatchCase{{"nobody", "*bad"}, "Very Bad Guy", true},
                      MatchCase{{}, "joe", false}));

struct WordCase {
    std::vector<std::string> words;
    const char* line;
    // The entry as the list spells it, not the text found in the line: "BADWORD!" gives "bad
    // word". It is nullopt when nothing hits.
    std::optional<std::string> found;
};

class WordBanMatch : public ::testing::TestWithParam<WordCase> {};

// No modes are given to set_list, so the entries match anywhere in the line with its spaces
// removed: "b ad" becomes "bad" and is caught.
TEST_P(WordBanMatch, inside_words_and_across_spaces) {
    ModerationState s;
    s.set_list(RoomList::words, GetParam().words);
    EXPECT_EQ(s.word_ban_match(GetParam().line), GetParam().found) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordBanMatch,
    ::testing::Values(WordCase{{"ass"}, "what a classic", "ass"},
                      WordCase{{"bad word"}, "BADWORD!", "bad word"},
                      WordCase{{"bad"}, "b ad", "bad"},
                      WordCase{{"spam", "ham"}, "i like HAM", "ham"},
                      WordCase{{"spam"}, "hello there", std::nullopt},
                      // an empty entry (possible from a settings file) would catch every line
                      WordCase{{"", "   "}, "hello there", std::nullopt}));

TEST(ModerationState, lookups_take_the_first_entry_in_list_order) {
    ModerationState s;
    s.append_op("Joe Smith");
    s.append_op("joesmith");  // equal keys, possible after loading a file
    s.append_op("Ann");
    // Entries 0 and 1 share the key joesmith. append_op keeps both, and the lookup must settle on
    // the lower index.
    EXPECT_EQ(s.find_op("JOE SMITH"), 0u);
    EXPECT_EQ(s.find_op("nobody"), std::nullopt);
    // A fragment may sit in the middle of a key: "nn" is inside "ann", the third op.
    EXPECT_EQ(s.find_op_by_fragment("nn"), 2u);
    EXPECT_EQ(KeyedList({"Joey", "John"}).find_containing("jo"), 0u);
    EXPECT_EQ(KeyedList({"Joey", "John"}).find_containing("zz"), std::nullopt);
    s.set_list(RoomList::imm, {"Sam I Am"});
    EXPECT_TRUE(s.is_immune("samiam"));
    // Immunity asks for the whole key; a part of an immune name protects nobody.
    EXPECT_FALSE(s.is_immune("sam"));
}

TEST(ModerationState, ops_keep_their_twelve_flags_beside_them) {
    ModerationState s;
    // The defaults have to be set before add_op, which gives them to the new op. append_op leaves
    // the new op's flags clear, as Ann shows.
    s.set_default_withdrawn(OpPermission::kick, true);
    s.set_default_withdrawn(OpPermission::imm, true);
    s.add_op("Joe");
    s.append_op("Ann");
    s.add_op("Bob");
    ASSERT_EQ(s.ops().size(), 3u);
    EXPECT_TRUE(s.permission_withdrawn(0, OpPermission::kick));
    EXPECT_TRUE(s.permission_withdrawn(0, OpPermission::imm));
    EXPECT_FALSE(s.permission_withdrawn(0, OpPermission::ban));
    EXPECT_FALSE(s.permission_withdrawn(1, OpPermission::kick));  // appended without the defaults
    // An index past the end answers false instead of failing, so this result alone does not prove
    // that an op exists.
    EXPECT_FALSE(s.permission_withdrawn(7, OpPermission::kick));  // no such op
    s.remove_op_at(0);
    EXPECT_EQ(s.ops()[0].name, "Ann");
    // Removing Joe moves Bob from index 2 to 1, and his flags must move with him. If names and
    // flags were shifted separately, Bob would show Ann's clear flags here.
    EXPECT_TRUE(s.permission_withdrawn(1, OpPermission::kick));
    EXPECT_EQ(s.ops().size(), 2u);
}

TEST(ModerationState, a_banned_name_split_in_pieces_uses_the_last_stored_piece) {
    ModerationState s;
    // An unfinished piece replaces the one stored before it and is not added to it: "Xx" is lost
    // when "Joe " comes. The final piece is then joined to what is stored, giving "Joe Smith",
    // with the space that ended the stored piece.
    s.add_banned_name(hex_from_bytes("Xx"), false, EjectKind::ban);
    s.add_banned_name(hex_from_bytes("Joe "), false, EjectKind::ban);
    EXPECT_TRUE(s.banned().empty());
    s.add_banned_name(hex_from_bytes("Smith"), true, EjectKind::ban);
    ASSERT_EQ(s.banned().size(), 1u);
    EXPECT_EQ(s.banned().front(), (BannedName{"Joe Smith", EjectKind::ban}));
    // The buffer must be empty after a complete name, or the leftover piece would be put in front
    // of the next one.
    EXPECT_TRUE(s.partial_name_buffer().empty());
    EXPECT_EQ(s.banned().size(), 1u);
}

TEST(ModerationState, a_banned_name_written_differently_keeps_its_first_tag) {
    ModerationState s;
    s.add_banned_name(hex_from_bytes("Joe Smith"), true, EjectKind::ban);
    // Same key as the entry above, so neither the spelling nor the tag is replaced: the ban stays
    // a ban and does not become a time ban.
    s.add_banned_name(hex_from_bytes("joesmith"), true, BanTag::time_ban(15));
    ASSERT_EQ(s.banned().size(), 1u);
    EXPECT_EQ(s.banned().front().tag, BanTag(EjectKind::ban));
    s.add_banned_name(hex_from_bytes("Ann"), true, EjectKind::kick);
    s.remove_banned_name("JOE SMITH");
    EXPECT_EQ(s.banned(), (std::vector<BannedName>{{"Ann", EjectKind::kick}}));
    // Removing a name that is not listed changes nothing.
    s.remove_banned_name("nobody");
    EXPECT_EQ(s.banned().size(), 1u);
    // The banned list answers with an iterator, and end() for no match, where the roster answers
    // with an optional index.
    EXPECT_EQ(s.banned().find_containing("an"), s.banned().begin());
    EXPECT_EQ(s.banned().find_containing("zz"), s.banned().end());
}

TEST(ModerationState, the_roster_stays_sorted_without_regard_to_case_and_unique_by_key) {
    ModerationState s;
    // "anna" is dropped as a second "Anna", but "Bob 2" has the key bob2 and stays beside "bob".
    // Six names therefore leave five.
    for (const char* n : {"joe", "Anna", "bob", "Zed", "anna", "Bob 2"}) s.add_user(n);
    EXPECT_EQ(s.users(), (std::vector<std::string>{"Anna", "bob", "Bob 2", "joe", "Zed"}));
    EXPECT_EQ(s.users().size(), 5u);
    // remove_user finds a name by its key and reports whether it took one out; a leave may be
    // spelled differently from the join.
    EXPECT_TRUE(s.remove_user("B o b"));
    EXPECT_FALSE(s.remove_user("nobody"));
    EXPECT_EQ(s.users(), (std::vector<std::string>{"Anna", "Bob 2", "joe", "Zed"}));
}

// The service sends each name once per join; a second "Bob" in any spacing or
// case, by a join or in a list read in whole, would be a ghost that outlives the
// leave that takes the first.
TEST(ModerationState, a_roster_name_is_recorded_once_by_key_however_it_comes) {
    ModerationState s;
    for (const char* n : {"Zoe", "AMY", "Amy 2", "amy"}) s.add_user(n);
    EXPECT_EQ(s.users(), (std::vector<std::string>{"AMY", "Amy 2", "Zoe"}));
    // Three of the four names share the key bob, and the first spelling given, "Bo b", is the one
    // kept. Sorting puts "Al" before it, which is why the search below gives index 1.
    s.set_users({"Bo b", "Bob", "bo b", "Al"});
    EXPECT_EQ(s.users(), (std::vector<std::string>{"Al", "Bo b"}));
    EXPECT_FALSE(s.add_user("BOB"));
    EXPECT_EQ(s.users().find_containing("bob"), 1u);
    EXPECT_TRUE(s.remove_user("BOB"));
    EXPECT_EQ(s.users(), std::vector<std::string>{"Al"});
    EXPECT_FALSE(s.remove_user("bob"));
    EXPECT_EQ(s.users().find_containing("bob"), std::nullopt);
}

// The roster and the banned list find names by a hash of their keys: whatever way
// an entry came or went, a lookup must answer as a walk of the list would.
TEST(ModerationState, the_key_index_follows_every_change_of_the_room_lists) {
    ModerationState m;
    m.add_banned_name(hex_from_bytes("Joe Smith"), true, EjectKind::ban);
    m.add_banned_name(hex_from_bytes("Ann"), true, EjectKind::auto_ban);
    m.remove_banned_name("JOESMITH");
    // The removal must also take the key out of the index, or this name would be refused as
    // already listed. It comes back as a new entry, after Ann, with the new spelling and tag.
    m.add_banned_name(hex_from_bytes("joe smith"), true,
                      EjectKind::unasked);                            // listed again after removal
    m.add_banned_name(hex_from_bytes("ANN"), true, EjectKind::kick);  // still listed
    EXPECT_EQ(m.banned(), (std::vector<BannedName>{{"Ann", EjectKind::auto_ban},
                                                   {"joe smith", EjectKind::unasked}}));

    // Replaced whole by a list of the same length.
    m.set_ejected({{"Bo", EjectKind::ban}, {"Cy", EjectKind::ban}});
    // Ann went with the replaced list, so she has to be added as a third name. An index that
    // noticed changes by the list's length would still hold her, since two names gave way to two.
    m.add_banned_name(hex_from_bytes("Ann"), true, EjectKind::auto_ban);
    EXPECT_EQ(m.banned().size(), 3u);

    EXPECT_TRUE(m.add_user("Zed"));
    EXPECT_TRUE(m.add_user("amy"));
    EXPECT_FALSE(m.add_user("Z E D"));
    EXPECT_TRUE(m.remove_user("zed"));
    EXPECT_FALSE(m.remove_user("zed"));
    // Accepted again because the leave cleared the key; a stale one would keep Zed off the roster
    // for as long as it stayed.
    EXPECT_TRUE(m.add_user("Zed"));
    m.clear_room_lists();
    EXPECT_TRUE(m.users().empty());
    EXPECT_TRUE(m.banned().empty());
    // Clearing must empty the key indexes with the lists. Otherwise Zed would be refused here, and
    // Ann below would be missing from the banned list.
    EXPECT_TRUE(m.add_user("Zed"));
    m.add_banned_name(hex_from_bytes("Ann"), true, EjectKind::ban);
    EXPECT_EQ(m.banned(), (std::vector<BannedName>{{"Ann", EjectKind::ban}}));
}

TEST(ModerationState, the_roster_and_the_banned_list_stop_growing_at_their_caps) {
    ModerationState m;
    std::vector<std::string> full;
    // The number in front makes each key different, so none is dropped as a duplicate and the
    // roster really reaches its cap.
    for (std::size_t i = 0; i < limits::kMaxRosterNames; ++i)
        full.push_back(std::to_string(i) + "u");
    m.set_users(full);
    EXPECT_FALSE(m.add_user("one more"));
    EXPECT_EQ(m.users().size(), limits::kMaxRosterNames);
    // The cap counts the names present, not those ever added, so one leave makes room for one
    // join.
    EXPECT_TRUE(m.remove_user("7u"));
    EXPECT_TRUE(m.add_user("one more"));

    for (std::size_t i = 0; i < limits::kMaxBannedNames; ++i)
        m.add_banned(std::to_string(i) + "b", EjectKind::ban);
    // At the cap a new ban is dropped and the older entries stay; none is pushed out to make room.
    m.add_banned_name(hex_from_bytes("one more"), true, EjectKind::ban);
    EXPECT_EQ(m.banned().size(), limits::kMaxBannedNames);
    m.remove_banned_name("0b");
    m.add_banned_name(hex_from_bytes("one more"), true, EjectKind::ban);
    // The retried name is at the back: additions go to the end of the list, not into the place
    // that the removed name left.
    EXPECT_EQ(m.banned().back(), (BannedName{"one more", EjectKind::ban}));
}

}  // namespace
}  // namespace tovi
