#include "guard/line_measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tovi {
namespace {

// The table every textbook gives, to check the fast one against.
std::size_t plain_distance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

TEST(EditDistance, agrees_with_the_plain_table_for_every_length_up_to_the_key) {
    std::mt19937 random(7);
    // Few letters, so that the strings share much and the edits are many kinds.
    const std::string alphabet = "abc\xE9 ";
    for (int round = 0; round < 4000; ++round) {
        std::string a(random() % (kLineKeyBytes + 1), 'a');
        std::string b(random() % (kLineKeyBytes + 1), 'a');
        for (char& c : a) c = alphabet[random() % alphabet.size()];
        for (char& c : b) c = alphabet[random() % alphabet.size()];
        ASSERT_EQ(edit_distance(a, b), plain_distance(a, b)) << '"' << a << "\" \"" << b << '"';
    }
}

TEST(EditDistance, a_longer_key_is_compared_by_its_first_bytes) {
    const std::string a(200, 'x');
    std::string b = a;
    b[150] = 'y';  // beyond the key
    EXPECT_EQ(edit_distance(a, b), 0u);
    EXPECT_EQ(alike_percent(a, b), 100);
}

TEST(AlikePercent, counts_the_changes_against_the_longer_line) {
    const struct {
        const char* a;
        const char* b;
        int percent;
    } cases[] = {
        {"buycheapnow", "buycheapnow", 100},
        {"buycheapnow1", "buycheapnow2", 91},  // 1 of 12
        {"0123456789", "0123456780", 90},      // 1 of 10: just alike at 90 %
        {"0123456789", "01234567", 80},
        {"hello", "world", 20},
        {"", "", 100},
        {"", "a", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(alike_percent(c.a, c.b), c.percent) << c.a << " " << c.b;
}

TEST(MeasureLine, counts_letters_capitals_runs_and_links) {
    const struct {
        const char* line;
        std::size_t letters, capitals, run;
        bool link;
    } cases[] = {
        {"HELLO there", 10, 5, 2, false},
        {"\xC9T\xC9 \xE9t\xE9", 6, 3, 1, false},  // Latin-1 letters count, both cases
        {"2 x 3 = 6 \xD7 1", 1, 0, 1, false},     // x is a letter; the sign is none
        {"noooooooo", 9, 0, 8, false},
        {"a          b", 2, 0, 1, false},  // spaces are no run
        {"see WWW.example.com", 16, 3, 3, true},
        {"go to Https://x.y", 11, 1, 2, true},
        {"http:/ nope", 8, 0, 2, false},
    };
    for (const auto& c : cases) {
        const LineShape s = measure_line(c.line);
        EXPECT_EQ(s.letters, c.letters) << c.line;
        EXPECT_EQ(s.capitals, c.capitals) << c.line;
        EXPECT_EQ(s.longest_run, c.run) << c.line;
        EXPECT_EQ(s.has_link, c.link) << c.line;
    }
}

TEST(MeasureLine, a_repeat_key_leaves_out_spaces_and_case_and_stops_at_its_length) {
    EXPECT_EQ(key_of(measure_line("Buy  CHEAP now")), "buycheapnow");
    const LineShape long_line = measure_line(std::string(300, 'A') + " tail");
    EXPECT_EQ(key_of(long_line), std::string(kLineKeyBytes, 'a'));
    EXPECT_EQ(long_line.characters, 305u);
}

TEST(MeasureLine, near_same_lines_have_one_wave_signature_and_others_not) {
    const std::uint64_t join = measure_line("Join my room: www.spam.example/free").wave_signature;
    for (const char* same :
         {"join my room www.spam.example/free!!!", "JOIN MY ROOOOM www.spam.example/free 2",
          "join  my room\twww.spam.example/free 12345"}) {
        EXPECT_EQ(measure_line(same).wave_signature, join) << same;
    }
    for (const char* other :
         {"join my room www.spam.example/fred", "leave my room www.spam.example/free"}) {
        EXPECT_NE(measure_line(other).wave_signature, join) << other;
    }
    EXPECT_EQ(measure_line("gg").wave_letters, 1u);  // a letter twice in a row is one
    EXPECT_EQ(measure_line(std::string(500, 'a') + std::string(500, 'b')).wave_letters, 2u);
}

}  // namespace
}  // namespace tovi
