#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tovi {

// A symbol of text as the lists match it: a byte (0..255), or the mark that
// stands between two words.
using Symbol = std::uint16_t;
inline constexpr Symbol kWordMark = 256;
inline constexpr std::size_t kSymbolCount = 257;

// Text as the lists match it, one symbol per position. With folding, a run of
// one letter is one symbol, `doubled` where the run was two or more long, so
// that "aaass" reads as "ass" does and still differs from "as".
struct MatchText {
    std::vector<Symbol> symbols;
    std::vector<std::uint8_t> doubled;  // one per symbol: 1 for a run of two or more
    friend bool operator==(const MatchText&, const MatchText&) = default;
};

// What one character of a line is read as when the list folds: a letter or
// digit (up to two of them: "ß" is "ss"), nothing (it prints nothing), or a
// separator between words.
struct FoldedChar {
    enum class Kind : std::uint8_t { text, drop, separator };
    Kind kind;
    char out[2];  // the text: one or two of a-z, 0-9; '\0' past its end
};

// The folding table: each Latin-1 character (the bytes 0x80-0x9F as Windows
// writes them) as folded: look-alikes (0 o, 1 i, 3 e, 4 a, 5 s, 7 t, @ a, $ s,
// l and | as i) and accented letters to their base letter, letters lower-cased,
// controls and the soft hyphen dropped, other punctuation a separator.
const FoldedChar& folded_char(unsigned char c);

// The words of a text, in order, as the bounded match modes see them.
// Folding: each character through the table; a character written as a numeric
// reference ("&#8203;") or in UTF-8 is read as that character, and those that
// print nothing (zero-width spaces and joiners, direction marks, the byte-order
// mark) are dropped; single letters strung together by separators ("b.a.d",
// "b-a-d", "b a d") are one word.
// Without folding: runs of bytes other than ASCII blanks, controls and
// punctuation, ASCII letters lower-cased (bytes beyond ASCII are letters).
std::vector<std::string> match_words(std::string_view text, bool fold);

// The text for the mode "anywhere": with folding its words run together, runs
// of one letter squeezed; without, the text's screen-name key (spaces removed,
// ASCII lower-cased), byte for byte.
MatchText anywhere_text(std::string_view text, bool fold);
// The text for the word modes: a mark, then each word followed by a mark, each
// word squeezed as above when folding.
MatchText word_text(std::string_view text, bool fold);

// For the tests and the Test field's answer: a match text as readable text, a
// mark as " " and a doubled symbol written twice.
std::string readable(const MatchText& text);

}  // namespace tovi
