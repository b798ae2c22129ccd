#include "room/text_folding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovi {
namespace {

// The folding table, a character at a time: what each kind of character becomes.
TEST(TextFolding, each_character_folds_as_the_table_says) {
    const struct {
        unsigned char c;
        FoldedChar::Kind kind;
        const char* out;
    } cases[] = {
        {'a', FoldedChar::Kind::text, "a"},
        {'Q', FoldedChar::Kind::text, "q"},
        {'0', FoldedChar::Kind::text, "o"},
        {'1', FoldedChar::Kind::text, "i"},
        {'l', FoldedChar::Kind::text, "i"},
        {'L', FoldedChar::Kind::text, "i"},
        {'|', FoldedChar::Kind::text, "i"},
        {'3', FoldedChar::Kind::text, "e"},
        {'4', FoldedChar::Kind::text, "a"},
        {'5', FoldedChar::Kind::text, "s"},
        {'7', FoldedChar::Kind::text, "t"},
        {'@', FoldedChar::Kind::text, "a"},
        {'$', FoldedChar::Kind::text, "s"},
        {'2', FoldedChar::Kind::text, "2"},
        {'9', FoldedChar::Kind::text, "9"},
        {0xC9, FoldedChar::Kind::text, "e"},   // É
        {0xE9, FoldedChar::Kind::text, "e"},   // é
        {0xD1, FoldedChar::Kind::text, "n"},   // Ñ
        {0xF8, FoldedChar::Kind::text, "o"},   // ø
        {0xDF, FoldedChar::Kind::text, "ss"},  // ß
        {0xC6, FoldedChar::Kind::text, "ae"},  // Æ
        {0xFE, FoldedChar::Kind::text, "th"},  // þ
        {0xFF, FoldedChar::Kind::text, "y"},   // ÿ
        {0x8A, FoldedChar::Kind::text, "s"},   // Š, as Windows writes it
        {0x9C, FoldedChar::Kind::text, "oe"},  // œ
        {0xA1, FoldedChar::Kind::text, "i"},   // ¡
        {0xAD, FoldedChar::Kind::drop, ""},    // the soft hyphen
        {0x00, FoldedChar::Kind::drop, ""},
        {0x1B, FoldedChar::Kind::drop, ""},
        {0x7F, FoldedChar::Kind::drop, ""},
        {0x9D, FoldedChar::Kind::drop, ""},  // undefined in Windows' table
        {'\'', FoldedChar::Kind::drop, ""},
        {0x92, FoldedChar::Kind::drop, ""},  // ’
        {' ', FoldedChar::Kind::separator, ""},
        {'\t', FoldedChar::Kind::separator, ""},
        {'\r', FoldedChar::Kind::separator, ""},
        {'.', FoldedChar::Kind::separator, ""},
        {'-', FoldedChar::Kind::separator, ""},
        {'*', FoldedChar::Kind::separator, ""},
        {0xA0, FoldedChar::Kind::separator, ""},  // no-break space
        {0xD7, FoldedChar::Kind::separator, ""},  // ×
        {0xF7, FoldedChar::Kind::separator, ""},  // ÷
        {0x93, FoldedChar::Kind::separator, ""},  // “
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.c));
        const FoldedChar& f = folded_char(c.c);
        EXPECT_EQ(f.kind, c.kind);
        EXPECT_EQ(std::string(f.out, f.out[0] ? (f.out[1] ? 2 : 1) : 0), c.out);
    }
}

// A line through the folding: its words, and its two forms as the lists see them.
TEST(TextFolding, a_line_folds_into_words_and_the_two_forms) {
    const struct {
        const char* line;
        std::vector<std::string> words;
        const char* anywhere;
        const char* word_form;
    } cases[] = {
        {"What a CLASSIC!", {"what", "a", "ciassic"}, "whataciassic", " what a ciassic "},
        {"aaass", {"aaass"}, "aass", " aass "},  // a run as two, however long
        {"a$$ 4ss", {"ass", "ass"}, "assass", " ass ass "},
        {"b.a.d.w.o.r.d", {"badword"}, "badword", " badword "},
        {"b - a - d", {"bad"}, "bad", " bad "},
        {"a  b", {"ab"}, "ab", " ab "},
        {"what a classic", {"what", "a", "ciassic"}, "whataciassic", " what a ciassic "},
        {"don't", {"dont"}, "dont", " dont "},
        {"a\xE2\x80\x8B" "b\xEF\xBB\xBF" "c", {"abc"}, "abc", " abc "},  // zero-width, BOM
        {"x&#173;y&#x200D;z&shy;w", {"xyzw"}, "xyzw", " xyzw "},
        {"a&nbsp;bc", {"a", "bc"}, "abc", " a bc "},
        {"&#65;&#x42;", {"ab"}, "ab", " ab "},
        {"&#;", {}, "", " "},  // no reference: "&" and "#" part words
        {"caf\xC3\xA9", {"cafe"}, "cafe", " cafe "},   // é in UTF-8
        {"\xC3", {"a"}, "a", " a "},                     // a lone lead byte is Ã
        {"\xD0\xB0ss", {"ass"}, "ass", " ass "},         // Cyrillic а
        {"\xEF\xBC\xA1\xEF\xBC\xA2", {"ab"}, "ab", " ab "},  // full-width A B
        {"heLLo wOrld", {"heiio", "worid"}, "heiioworid", " heiio worid "},
        {"", {}, "", " "},
        {"...", {}, "", " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(match_words(c.line, true), c.words);
        EXPECT_EQ(readable(anywhere_text(c.line, true)), c.anywhere);
        EXPECT_EQ(readable(word_text(c.line, true)), c.word_form);
        // Folding what folding made changes nothing.
        const MatchText once = word_text(c.line, true);
        EXPECT_EQ(word_text(readable(once), true), once);
    }
}

// Unfolded, the forms are the lists' old ones: the key for "anywhere", plain
// words for the word modes, nothing squeezed.
TEST(TextFolding, unfolded_the_line_keeps_its_bytes) {
    const struct {
        const char* line;
        const char* anywhere;
        const char* word_form;
    } cases[] = {
        {"What a CLASSIC!", "whataclassic!", " what a classic "},
        {"aaass a$$", "aaassa$$", " aaass a "},
        {"\xC9LAN vital", "\xC9lanvital", " \xC9lan vital "},
        {"b.a.d", "b.a.d", " b a d "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(readable(anywhere_text(c.line, false)), c.anywhere);
        EXPECT_EQ(readable(word_text(c.line, false)), c.word_form);
    }
}

}  // namespace
}  // namespace tovi
