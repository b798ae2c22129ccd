// Names and texts whose length a peer decides are kept cut past their bound,
// with a mark, and cut names still compare as the whole names do.

#include "room/kept_text.h"

#include <gtest/gtest.h>

#include <string>

#include "policy/limits.h"
#include "relay/hex_packet.h"
#include "room/moderation_state.h"

namespace tovi {
namespace {

constexpr std::size_t kBound = limits::kMaxKeptName;

TEST(KeptText, a_text_past_its_bound_is_cut_with_a_mark_and_its_length) {
    EXPECT_EQ(kept_text("abc", 3), "abc");
    EXPECT_EQ(kept_text("abcd", 3), "abc... (4 bytes)");
    EXPECT_EQ(kept_text("", 0), "");
    const std::string at_bound(kBound, 'n');
    EXPECT_EQ(kept_name(at_bound), at_bound);
    EXPECT_EQ(kept_name(at_bound + "xyz"), at_bound + "... (67 bytes)");
    EXPECT_EQ(name_part(kept_name(at_bound + "xyz")), at_bound);
    EXPECT_EQ(name_part("Joe"), "Joe");
}

struct KeyCase {
    const char* label;
    std::string a, b;
    bool same;
};

class KeptKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeptKey, compares_cut_names_as_their_whole_names_compare) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(kept_key(c.a) == kept_key(c.b), c.same);
    // Whole names compare by their keys: the kept keys must agree with them.
    EXPECT_EQ(screen_name_key(c.a) == screen_name_key(c.b), c.same);
    EXPECT_LE(kept_key(c.a).size(), kBound + 40);
}

const std::string kLong(65000, 'x');

// Built by appending: MinGW's GCC takes a literal + a string here for an overlapping copy.
std::string joined(std::string a, std::string_view b, std::string_view c = "") {
    return a.append(b).append(c);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptKey,
    ::testing::Values(KeyCase{"short_names_by_their_keys", "Joe Smith", "joesmith", true},
                      KeyCase{"short_names_that_differ", "Joe Smith", "Joe Smyth", false},
                      KeyCase{"long_names_in_other_spacing_and_case", joined("AB ", kLong),
                              joined("a b", kLong), true},
                      KeyCase{"long_names_that_differ_past_the_bound", joined(kLong, "a"),
                              joined(kLong, "b"), false},
                      KeyCase{"long_names_of_other_lengths", kLong, joined(kLong, "x"), false},
                      KeyCase{"a_long_name_and_its_cut_form", kLong, kept_name(kLong), false},
                      // Spaces do not count: a long name with a short key is compared whole.
                      KeyCase{"many_spaces_and_a_short_key",
                              joined("J", std::string(500, ' '), "oe"), "joe", true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(KeptKey, no_fragment_matches_inside_the_tail_of_a_cut_key) {
    const std::string key = kept_key(std::string(100, 'q'));
    EXPECT_EQ(key.substr(0, kBound), std::string(kBound, 'q'));
    // The tail is in capitals, which a fragment (lower case) never holds.
    for (char c : key.substr(kBound)) EXPECT_TRUE(c >= 'A' && c <= 'Z') << key;
}

// The service's whole name finds what was kept of it, in every list kept by key.
TEST(KeptNames, the_roster_and_the_banned_list_keep_long_names_cut_and_find_them_whole) {
    const std::string first = std::string(70000, 'a') + "1";
    const std::string second = std::string(70000, 'a') + "2";  // the same first bytes
    ModerationState m;
    EXPECT_TRUE(m.add_user(first));
    EXPECT_TRUE(m.add_user(second));
    EXPECT_FALSE(m.add_user(first));
    ASSERT_EQ(m.users().size(), 2u);
    EXPECT_EQ(m.users()[0], kept_name(first));
    EXPECT_EQ(m.users().find_containing("aaa"), 0u);
    EXPECT_EQ(m.users().find_containing("bytes"), std::nullopt);  // not by its mark
    EXPECT_TRUE(m.remove_user(second));
    EXPECT_FALSE(m.remove_user(second));
    EXPECT_EQ(m.users(), std::vector<std::string>{kept_name(first)});
    const ModerationState copied = m;  // a copy keeps the whole names' keys
    m = copied;
    EXPECT_TRUE(m.remove_user(first));

    m.add_banned_name(hex_from_bytes(first), true, EjectKind::ban);
    m.add_banned_name(hex_from_bytes(second), true, EjectKind::unasked);
    m.add_banned_name(hex_from_bytes(first), true, EjectKind::kick);
    EXPECT_EQ(m.banned(), (std::vector<BannedName>{{kept_name(first), EjectKind::ban},
                                                   {kept_name(second), EjectKind::unasked}}));
    EXPECT_EQ(m.banned().find_containing("bytes"), m.banned().end());
    const ModerationState copy = m;
    m = copy;
    m.remove_banned_name(first);
    EXPECT_EQ(m.banned(), (std::vector<BannedName>{{kept_name(second), EjectKind::unasked}}));
    m.remove_banned_name(kept_name(second));  // what was kept is not the name
    EXPECT_EQ(m.banned().size(), 1u);
}

}  // namespace
}  // namespace tovi
