#include "room/text_folding.h"

#include <array>
#include <cstddef>
#include <optional>
#include <tuple>
#include <utility>

namespace tovi {

namespace {

using Kind = FoldedChar::Kind;

constexpr FoldedChar kDrop{Kind::drop, {'\0', '\0'}};
constexpr FoldedChar kSeparator{Kind::separator, {'\0', '\0'}};
constexpr FoldedChar text(char a, char b = '\0') { return {Kind::text, {a, b}}; }

std::array<FoldedChar, 256> make_table() {
    std::array<FoldedChar, 256> t;
    t.fill(kSeparator);
    // Controls print nothing; the blanks among them part words as a space does.
    for (int c = 0x00; c < 0x20; ++c) t[c] = kDrop;
    for (int c : {'\t', '\n', '\v', '\f', '\r'}) t[c] = kSeparator;
    t[0x7F] = kDrop;
    for (int c = 'a'; c <= 'z'; ++c) t[c] = text(static_cast<char>(c));
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = text(static_cast<char>(c - 'A' + 'a'));
    for (int c = '0'; c <= '9'; ++c) t[c] = text(static_cast<char>(c));
    // Look-alikes. "1" stands for i and for l alike, so i, l and 1 are one letter.
    const std::pair<char, char> look_alikes[] = {
        {'0', 'o'}, {'1', 'i'}, {'3', 'e'}, {'4', 'a'}, {'5', 's'}, {'7', 't'},
        {'@', 'a'}, {'$', 's'}, {'l', 'i'}, {'L', 'i'}, {'|', 'i'},
    };
    for (const auto& [from, to] : look_alikes) t[static_cast<unsigned char>(from)] = text(to);
    // Apostrophes stand inside words: "don't" is one word.
    t['\''] = kDrop;
    t['`'] = kDrop;

    // 0x80-0x9F as Windows writes them: its letters, its quotes as apostrophes,
    // the five bytes it leaves undefined print nothing, the rest is punctuation.
    t[0x83] = text('f');
    t[0x8A] = text('s');
    t[0x8C] = text('o', 'e');
    t[0x8E] = text('z');
    t[0x9A] = text('s');
    t[0x9C] = text('o', 'e');
    t[0x9E] = text('z');
    t[0x9F] = text('y');
    for (int c : {0x91, 0x92, 0x81, 0x8D, 0x8F, 0x90, 0x9D}) t[c] = kDrop;

    // Latin-1: the soft hyphen and the lone accent print nothing; signs that pass
    // for letters; every accented letter as its base letter.
    t[0xAD] = kDrop;
    t[0xB4] = kDrop;
    const std::pair<int, FoldedChar> signs[] = {
        {0xA1, text('i')}, {0xA2, text('c')}, {0xA5, text('y')}, {0xA7, text('s')},
        {0xAA, text('a')}, {0xB2, text('2')}, {0xB3, text('e')}, {0xB5, text('u')},
        {0xB9, text('i')}, {0xBA, text('o')},
    };
    for (const auto& [c, f] : signs) t[c] = f;
    const struct {
        int first;
        int last;
        FoldedChar folded;
    } letters[] = {
        {0xC0, 0xC5, text('a')}, {0xC6, 0xC6, text('a', 'e')}, {0xC7, 0xC7, text('c')},
        {0xC8, 0xCB, text('e')}, {0xCC, 0xCF, text('i')},      {0xD0, 0xD0, text('d')},
        {0xD1, 0xD1, text('n')}, {0xD2, 0xD6, text('o')},      {0xD8, 0xD8, text('o')},
        {0xD9, 0xDC, text('u')}, {0xDD, 0xDD, text('y')},      {0xDE, 0xDE, text('t', 'h')},
        {0xDF, 0xDF, text('s', 's')},
    };
    for (const auto& range : letters) {
        for (int c = range.first; c <= range.last; ++c) {
            t[c] = range.folded;
            t[c + 0x20] = range.folded;  // the small letter, 0x20 above its capital
        }
    }
    t[0xFF] = text('y');  // 0xDF + 0x20 is ÿ, not a capital's small letter
    return t;
}

const std::array<FoldedChar, 256>& table() {
    static const std::array<FoldedChar, 256> t = make_table();
    return t;
}

// Code points beyond Latin-1 that a folded line reads as a letter, or drops.
struct Wide {
    std::uint32_t first;
    std::uint32_t last;
    FoldedChar folded;
};
constexpr Wide kWide[] = {
    // What prints nothing: combining grapheme joiner, letter marks, fillers,
    // zero-width spaces and joiners, direction marks and isolates, word joiner
    // and invisible operators, variation selectors, the byte-order mark.
    {0x034F, 0x034F, kDrop},
    {0x061C, 0x061C, kDrop},
    {0x115F, 0x1160, kDrop},
    {0x17B4, 0x17B5, kDrop},
    {0x180B, 0x180E, kDrop},
    {0x200B, 0x200F, kDrop},
    {0x202A, 0x202E, kDrop},
    {0x2060, 0x206F, kDrop},
    {0x3164, 0x3164, kDrop},
    {0xFE00, 0xFE0F, kDrop},
    {0xFEFF, 0xFEFF, kDrop},
    {0xFFA0, 0xFFA0, kDrop},
    // The letters Windows keeps at 0x80-0x9F, and its quotes.
    {0x0152, 0x0153, text('o', 'e')},
    {0x0160, 0x0161, text('s')},
    {0x0178, 0x0178, text('y')},
    {0x017D, 0x017E, text('z')},
    {0x0192, 0x0192, text('f')},
    {0x2018, 0x2019, kDrop},
    // Cyrillic letters drawn as Latin ones.
    {0x0410, 0x0410, text('a')},
    {0x0412, 0x0412, text('b')},
    {0x0415, 0x0415, text('e')},
    {0x041A, 0x041A, text('k')},
    {0x041C, 0x041C, text('m')},
    {0x041D, 0x041D, text('h')},
    {0x041E, 0x041E, text('o')},
    {0x0420, 0x0420, text('p')},
    {0x0421, 0x0421, text('c')},
    {0x0422, 0x0422, text('t')},
    {0x0425, 0x0425, text('x')},
    {0x0430, 0x0430, text('a')},
    {0x0435, 0x0435, text('e')},
    {0x043E, 0x043E, text('o')},
    {0x0440, 0x0440, text('p')},
    {0x0441, 0x0441, text('c')},
    {0x0443, 0x0443, text('y')},
    {0x0445, 0x0445, text('x')},
    {0x0455, 0x0455, text('s')},
    {0x0456, 0x0456, text('i')},
    {0x0458, 0x0458, text('j')},
};

const FoldedChar& folded_code_point(std::uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return table()[cp];
    if (cp < 0xA0) return kDrop;  // the C1 controls, as code points
    // Full-width forms of the ASCII characters read as those characters.
    if (cp >= 0xFF01 && cp <= 0xFF5E) return table()[cp - 0xFEE0];
    for (const Wide& w : kWide) {
        if (cp >= w.first && cp <= w.last) return w.folded;
    }
    return kSeparator;
}

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
unsigned hex_value(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    return static_cast<unsigned>(c - 'A' + 10);
}

// A character reference at `at` ("&#8203;", "&#x200B;", "&nbsp;", ...): what it
// stands for and how many bytes it takes, or none.
std::optional<std::pair<const FoldedChar*, std::size_t>> reference(std::string_view s,
                                                                   std::size_t at) {
    const std::string_view rest = s.substr(at);
    for (const auto& [name, folded] : {std::pair<std::string_view, const FoldedChar*>{
                                           "&nbsp;", &kSeparator},
                                       {"&shy;", &kDrop},
                                       {"&zwnj;", &kDrop},
                                       {"&zwj;", &kDrop},
                                       {"&lrm;", &kDrop},
                                       {"&rlm;", &kDrop}}) {
        if (rest.starts_with(name)) return std::pair{folded, name.size()};
    }
    if (!rest.starts_with("&#")) return std::nullopt;
    std::size_t i = 2;
    const bool hex = i < rest.size() && (rest[i] == 'x' || rest[i] == 'X');
    if (hex) ++i;
    const std::size_t digits_from = i;
    std::uint32_t cp = 0;
    // Seven decimal or six hex digits reach past the last code point; more are no
    // character at all.
    const std::size_t most = hex ? 6 : 7;
    while (i < rest.size() && i - digits_from < most &&
           (hex ? is_hex(rest[i]) : (rest[i] >= '0' && rest[i] <= '9'))) {
        cp = cp * (hex ? 16 : 10) + (hex ? hex_value(rest[i]) : unsigned(rest[i] - '0'));
        ++i;
    }
    if (i == digits_from || i >= rest.size() || rest[i] != ';' || cp > 0x10FFFF)
        return std::nullopt;
    return std::pair{&folded_code_point(cp), i + 1};
}

bool continuation(std::string_view s, std::size_t i) {
    return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
}

// A well-formed UTF-8 sequence of two to four bytes at `at`: what it stands for
// and its length, or none (the byte is then a Latin-1 character).
std::optional<std::pair<const FoldedChar*, std::size_t>> utf8(std::string_view s, std::size_t at) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[at + k]); };
    const unsigned char lead = b(0);
    std::size_t length = 0;
    std::uint32_t cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07u;
    } else {
        return std::nullopt;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (!continuation(s, at + k)) return std::nullopt;
        cp = (cp << 6) | (b(k) & 0x3Fu);
    }
    // Overlong forms, surrogates and code points past the last are no characters.
    if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return std::nullopt;
    return std::pair{&folded_code_point(cp), length};
}

// The folded words, before single letters are joined.
std::vector<std::string> folded_words(std::string_view s) {
    std::vector<std::string> words;
    std::string word;
    const auto end_word = [&] {
        if (!word.empty()) words.push_back(std::move(word));
        word.clear();
    };
    std::size_t i = 0;
    while (i < s.size()) {
        const FoldedChar* f = &table()[static_cast<unsigned char>(s[i])];
        std::size_t length = 1;
        if (s[i] == '&') {
            if (const auto r = reference(s, i)) std::tie(f, length) = *r;
        } else if (static_cast<unsigned char>(s[i]) >= 0xC2) {
            if (const auto r = utf8(s, i)) std::tie(f, length) = *r;
        }
        i += length;
        switch (f->kind) {
            case Kind::text:
                word.push_back(f->out[0]);
                if (f->out[1] != '\0') word.push_back(f->out[1]);
                break;
            case Kind::drop:
                break;
            case Kind::separator:
                end_word();
                break;
        }
    }
    end_word();
    return words;
}

// Single letters standing one after another are one word: "b.a.d" is "bad".
std::vector<std::string> joined(std::vector<std::string> words) {
    std::vector<std::string> out;
    out.reserve(words.size());
    std::size_t i = 0;
    while (i < words.size()) {
        std::size_t j = i;
        while (j < words.size() && words[j].size() == 1) ++j;
        if (j - i >= 2) {
            std::string word;
            for (std::size_t k = i; k < j; ++k) word += words[k];
            out.push_back(std::move(word));
            i = j;
        } else {
            out.push_back(std::move(words[i]));
            ++i;
        }
    }
    return out;
}

bool is_ascii_separator(unsigned char c) {
    if (c <= 0x20 || c == 0x7F) return true;
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Appends the text's symbols, each run of one symbol squeezed into one when asked.
void append(MatchText& out, std::string_view word, bool squeeze) {
    for (std::size_t i = 0; i < word.size();) {
        std::size_t j = i + 1;
        if (squeeze) {
            while (j < word.size() && word[j] == word[i]) ++j;
        }
        out.symbols.push_back(static_cast<unsigned char>(word[i]));
        out.doubled.push_back(j - i >= 2 ? 1 : 0);
        i = j;
    }
}

void append_mark(MatchText& out) {
    out.symbols.push_back(kWordMark);
    out.doubled.push_back(0);
}

}  // namespace

const FoldedChar& folded_char(unsigned char c) { return table()[c]; }

std::vector<std::string> match_words(std::string_view text, bool fold) {
    if (fold) return joined(folded_words(text));
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (is_ascii_separator(static_cast<unsigned char>(c))) {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word.push_back(ascii_lower(c));
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

MatchText anywhere_text(std::string_view text, bool fold) {
    MatchText out;
    if (!fold) {
        for (char c : text) {
            if (c == ' ') continue;
            out.symbols.push_back(static_cast<unsigned char>(ascii_lower(c)));
            out.doubled.push_back(0);
        }
        return out;
    }
    std::string all;
    for (const std::string& word : match_words(text, true)) all += word;
    append(out, all, true);
    return out;
}

MatchText word_text(std::string_view text, bool fold) {
    MatchText out;
    append_mark(out);
    for (const std::string& word : match_words(text, fold)) {
        append(out, word, fold);
        append_mark(out);
    }
    return out;
}

std::string readable(const MatchText& text) {
    std::string out;
    for (std::size_t i = 0; i < text.symbols.size(); ++i) {
        const char c = text.symbols[i] == kWordMark ? ' ' : static_cast<char>(text.symbols[i]);
        out.push_back(c);
        if (text.doubled[i]) out.push_back(c);
    }
    return out;
}

}  // namespace tovi
