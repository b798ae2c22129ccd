#include "room/list_matcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "policy/limits.h"
#include "room/moderation_state.h"

namespace tovi {
namespace {

constexpr bool kFold = true;
constexpr bool kPlain = false;

const MatchMode any = MatchMode::anywhere;
const MatchMode word = MatchMode::whole_word;
const MatchMode start = MatchMode::starts_with;
const MatchMode end = MatchMode::ends_with;

struct Case {
    std::string entry;
    MatchMode mode;
    bool fold;
    std::vector<std::string> allowed;
    std::string text;
    bool hits;
};

std::string describe(const Case& c) {
    return "'" + c.entry + "' " + std::string(mode_info(c.mode).caption) +
           (c.fold ? ", folded" : ", plain") + (c.allowed.empty() ? "" : ", with allowed words") +
           " against '" + c.text + "'";
}

// The word ban: (entry, mode, folding, allow list, line) -> hit or not.
TEST(ListMatcher, a_word_hits_the_lines_its_mode_folding_and_allow_list_say) {
    const Case cases[] = {
        // Anywhere, unfolded: the word in the line with its spaces removed, as ever.
        {"ass", any, kPlain, {}, "what a classic", true},
        {"hell", any, kPlain, {}, "shell", true},
        {"bad word", any, kPlain, {}, "BADWORD!", true},
        {"bad", any, kPlain, {}, "b ad", true},
        {"ass", any, kPlain, {}, "a$$", false},
        {"spam", any, kPlain, {}, "", false},
        {"", any, kPlain, {}, "hello", false},
        {"   ", any, kFold, {}, "hello", false},
        // Whole word spares the words it stands inside.
        {"ass", word, kFold, {}, "what a classic", false},
        {"ass", word, kFold, {}, "we need assistance", false},
        {"ass", word, kFold, {}, "you ass", true},
        {"ass", word, kFold, {}, "ASS!", true},
        {"hell", word, kFold, {}, "shell", false},
        {"hell", word, kFold, {}, "hello", false},
        {"hell", word, kFold, {}, "what the hell.", true},
        {"bad word", word, kFold, {}, "what a BAD   word", true},
        {"bad word", word, kFold, {}, "bad words", false},
        // Starts with, ends with.
        {"hell", start, kFold, {}, "hello there", true},
        {"hell", start, kFold, {}, "shell", false},
        {"hell", end, kFold, {}, "shell", true},
        {"hell", end, kFold, {}, "hello", false},
        // Folding: look-alikes, accents, squeezed runs, letters strung together,
        // characters that print nothing.
        {"ass", word, kFold, {}, "a$$", true},
        {"ass", word, kFold, {}, "4ss", true},
        {"ass", word, kFold, {}, "@SS", true},
        {"ass", word, kFold, {}, "aaass", true},
        {"ass", word, kFold, {}, "asssss", true},
        {"ass", word, kFold, {}, "as", false},  // its doubled s still asks for two
        {"ass", any, kFold, {}, "it was", false},
        {"hello", word, kFold, {}, "heeeelllo", true},
        {"hello", word, kFold, {}, "helo", false},
        {"fuck", word, kFold, {}, "fuuuuck", true},
        {"idiot", word, kFold, {}, "1d10t", true},
        {"hell", word, kFold, {}, "he11", true},
        {"cafe", word, kFold, {}, "CAF\xC9", true},
        {"naive", word, kFold, {}, "na\xEFve", true},
        {"strasse", word, kFold, {}, "Stra\xDF" "e", true},
        {"badword", word, kFold, {}, "b.a.d.w.o.r.d", true},
        {"bad", word, kFold, {}, "b-a-d", true},
        {"bad", word, kFold, {}, "b a d", true},
        {"ass", word, kFold, {}, "a\xE2\x80\x8Bss", true},  // a zero-width space in UTF-8
        {"ass", word, kFold, {}, "a&#8203;ss", true},       // and as a reference
        {"ass", word, kFold, {}, "a&#x200b;ss", true},
        {"ass", word, kFold, {}, "a\xADss", true},  // a soft hyphen
        {"ass", word, kFold, {}, "a\x01s\x7Fs", true},
        {"ass", word, kPlain, {}, "a\xE2\x80\x8Bss", false},
        {"ass", word, kPlain, {}, "4ss", false},
        {"ass", word, kPlain, {}, "a$$", false},
        // Allowed words never count, so "anywhere" can stay strict.
        {"ass", any, kFold, {}, "what a classic", true},
        {"ass", any, kFold, {"classic"}, "what a classic", false},
        {"ass", any, kFold, {"classic"}, "classic ass", true},
        {"ass", any, kFold, {"classic"}, "cl4ssic", false},
        {"ass", any, kFold, {"assistance"}, "we need assistance", false},
        {"ass", any, kPlain, {"classic"}, "CLASSIC", false},
        {"ass", any, kPlain, {"classic"}, "classicass", true},
        {"cunt", any, kFold, {"scunthorpe"}, "I live in Scunthorpe", false},
        {"cunt", any, kFold, {"scunthorpe"}, "scunthorpe cunt", true},
        {"ass", start, kFold, {"assistance"}, "assistance", false},
        {"ass", start, kFold, {"assistance"}, "assist", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c));
        KeyedList entries;
        entries.push_back(c.entry, c.mode);
        KeyedList allowed(c.allowed);
        const ListMatcher m(MatchSubject::line, entries, c.fold, &allowed);
        EXPECT_EQ(m.first_hit(c.text).has_value(), c.hits);
        // An allowed word only ever spares: without the list, a hit stays a hit.
        if (c.hits) {
            EXPECT_TRUE(m.first_hit_ignoring_allowed(c.text).has_value());
        }
    }
}

// The auto-ban: (entry, mode, folding, name) -> hit or not.
TEST(ListMatcher, an_auto_ban_entry_hits_the_names_its_mode_and_folding_say) {
    const Case cases[] = {
        // Anywhere: a "*" entry anywhere in the key, any other the whole key.
        {"*", any, kPlain, {}, "Anybody At All", true},
        {" * ", any, kFold, {}, "x", true},
        {"*bob", any, kPlain, {}, "Big Bob 7", true},
        {"*bob", any, kPlain, {}, "bobby", true},
        {"* B o B", any, kPlain, {}, "BIGBOB", true},
        {"bob", any, kPlain, {}, "B O B", true},
        {"bob", any, kPlain, {}, "bobby", false},
        {"bob", any, kPlain, {}, "Big Bob 7", false},
        {"bob", any, kPlain, {}, "B0B", false},
        {"bob", any, kFold, {}, "B0B", true},
        {"bob", any, kFold, {}, "Bob 2", false},
        {"*bob", any, kFold, {}, "Big B0b 7", true},
        {"*...", any, kFold, {}, "anyone", false},  // folded to nothing: no name
        {"...", any, kFold, {}, "...", false},
        // The word modes, among the words of the name; a "*" means nothing there.
        {"*bob", word, kFold, {}, "Big Bob 7", true},
        {"*bob", word, kFold, {}, "bobby", false},
        {"bob", start, kFold, {}, "Bobby Smith", true},
        {"bob", start, kFold, {}, "Big Bobby", true},
        {"bob", start, kFold, {}, "Jimbob", false},
        {"bob", end, kFold, {}, "Jimbob", true},
        {"bob", end, kFold, {}, "Bobby", false},
        {"*", word, kFold, {}, "anybody", false},
        {"*", start, kPlain, {}, "anybody", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c));
        KeyedList entries;
        entries.push_back(c.entry, c.mode);
        const ListMatcher m(MatchSubject::name, entries, c.fold);
        EXPECT_EQ(m.first_hit(c.text).has_value(), c.hits);
    }
}

TEST(ListMatcher, the_first_entry_in_list_order_is_the_hit_whatever_its_mode) {
    KeyedList entries;
    entries.push_back("zzz", word);
    entries.push_back("ana", any);    // "what an ass": "whatanass" holds it
    entries.push_back("ass", word);   // a later entry that hits too
    entries.push_back("what", start);
    const ListMatcher m(MatchSubject::line, entries, kFold);
    EXPECT_EQ(m.first_hit("what an ass"), 1u);
    EXPECT_EQ(m.first_hit("you ass"), 2u);
    EXPECT_EQ(m.first_hit("whatever"), 3u);
    EXPECT_EQ(m.first_hit("nothing here"), std::nullopt);
}

// The lists as the engine keeps them: the state's folding switch and its allow
// list reach the matcher, and a change to either is seen at the next line.
TEST(ListMatcher, the_moderation_state_rebuilds_on_every_change) {
    ModerationState s;
    s.set_list(RoomList::words, {"ass"}, {word});
    EXPECT_EQ(s.word_ban_match("a$$"), "ass");
    s.set_folding(RoomList::words, false);
    EXPECT_EQ(s.word_ban_match("a$$"), std::nullopt);
    s.set_entry_mode(RoomList::words, 0, any);
    EXPECT_EQ(s.word_ban_match("classic"), "ass");
    s.append_entry(RoomList::allow, "classic");
    EXPECT_EQ(s.word_ban_match("classic"), std::nullopt);
    EXPECT_EQ(s.word_ban_spared("classic"), 0u);
    EXPECT_EQ(s.word_ban_spared("classic ass"), std::nullopt);  // it hits
    s.remove_entry_at(RoomList::allow, 0);
    EXPECT_EQ(s.word_ban_match("classic"), "ass");
    s.append_entry(RoomList::words, "bob", start);
    EXPECT_EQ(s.word_ban_match("bobby"), "bob");

    s.set_list(RoomList::autoban, {"bob"});
    EXPECT_TRUE(s.auto_ban_match("B0B"));
    s.set_folding(RoomList::autoban, false);
    EXPECT_FALSE(s.auto_ban_match("B0B"));
    EXPECT_TRUE(s.auto_ban_match("B O B"));
}

// The automaton, and the hashed search of one pattern, against the plain search
// they replace, over random lists and texts of a small alphabet (so that patterns
// overlap, nest and share prefixes), with doubled letters and covered positions.
TEST(PatternAutomaton, finds_what_the_plain_search_finds) {
    std::mt19937 random(20240611);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto make_text = [&](std::size_t n) {
        MatchText t;
        for (std::size_t i = 0; i < n; ++i) {
            t.symbols.push_back(pick(5) == 0 ? kWordMark : static_cast<Symbol>('a' + pick(3)));
            t.doubled.push_back(t.symbols.back() != kWordMark && pick(3) == 0);
        }
        return t;
    };
    for (int round = 0; round < 400; ++round) {
        std::vector<Pattern> patterns;
        const int count = 1 + pick(12);
        for (int i = 0; i < count; ++i) {
            const MatchText t = make_text(static_cast<std::size_t>(pick(5)));
            Pattern p;
            p.symbols = t.symbols;
            for (std::size_t k = 0; k < t.symbols.size(); ++k) {
                if (t.doubled[k]) p.doubled_at.push_back(static_cast<std::uint32_t>(k));
            }
            p.id = static_cast<std::uint32_t>(pick(20));
            patterns.push_back(p);
        }
        const PatternAutomaton automaton(patterns);
        for (int line = 0; line < 8; ++line) {
            const MatchText text = make_text(static_cast<std::size_t>(pick(30)));
            Cover covered(text.symbols.size(), 0);
            for (auto& c : covered) c = pick(6) == 0;
            const Cover* const masks[] = {nullptr, &covered};
            for (const Cover* mask : masks) {
                std::optional<std::uint32_t> expected;
                for (const Pattern& p : patterns) {
                    if (occurs(p, text, mask) && (!expected || p.id < *expected))
                        expected = p.id;
                }
                ASSERT_EQ(automaton.first(text, mask), expected)
                    << "round " << round << " text '" << readable(text) << "'";
            }
            Cover expected_cover(text.symbols.size(), 0);
            for (const Pattern& p : patterns) cover_with(p, text, expected_cover);
            Cover found(text.symbols.size(), 0);
            automaton.cover(text, found);
            ASSERT_EQ(found, expected_cover) << "round " << round;
            // The one-by-one search of the entries past the automaton's bound.
            Cover hashed_cover(text.symbols.size(), 0);
            for (const Pattern& p : patterns) {
                const HashedPattern hashed(p);
                for (const Cover* mask : masks)
                    ASSERT_EQ(hashed.found(text, mask), occurs(p, text, mask)) << "round " << round;
                hashed.cover(text, hashed_cover);
            }
            ASSERT_EQ(hashed_cover, expected_cover) << "round " << round;
        }
    }
}

// An entry longer than any chat line is no entry of the automaton: a settings
// file may hold one of 100 MB, and the list costs what it costs without it.
TEST(ListMatcher, an_entry_longer_than_any_line_hits_nothing_and_costs_nothing) {
    for (const bool fold : {kPlain, kFold}) {
        SCOPED_TRACE(fold ? "folded" : "plain");
        KeyedList entries;
        entries.push_back("zebra", any);
        entries.push_back(std::string(limits::kMaxChatText + 1, 'q'), any);
        entries.push_back("quail", word);
        const ListMatcher m(MatchSubject::line, entries, fold);
        EXPECT_EQ(m.first_hit(std::string(limits::kMaxChatText, 'q')), std::nullopt);
        EXPECT_EQ(m.first_hit("a quail"), 2u);
        EXPECT_EQ(m.first_hit("zebra quail"), 0u);
    }
    // Its spaces make no entry long: the key is what counts, as it always was.
    KeyedList spaced;
    spaced.push_back(std::string(limits::kMaxChatText, ' ') + "ass", any);
    EXPECT_EQ(ListMatcher(MatchSubject::line, spaced, kPlain).first_hit("classic"), 0u);
}

// Past the automaton's bound, the entries are matched each on its own, still in
// list order.
TEST(ListMatcher, entries_past_the_automatons_bound_still_hit_in_their_place) {
    std::mt19937 random(5);
    KeyedList entries;
    const std::size_t length = 30000;
    while (entries.size() * length <= limits::kMaxAutomatonSymbols + length) {
        std::string entry;
        for (std::size_t i = 0; i < length; ++i)
            entry.push_back(static_cast<char>('a' + random() % 26));
        entries.push_back(entry, any);
    }
    const ListMatcher m(MatchSubject::line, entries, kPlain);
    ASSERT_EQ(m.slow_entries(), 2u);
    const std::size_t last = entries.size() - 1;
    EXPECT_EQ(m.first_hit(entries[last]), last);
    EXPECT_EQ(m.first_hit(entries[last] + " " + entries[2]), 2u);
    EXPECT_EQ(m.first_hit(entries[last].substr(1)), std::nullopt);
}

}  // namespace
}  // namespace tovi
