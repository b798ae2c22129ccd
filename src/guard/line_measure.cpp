/*
 * Reduces a chat line to the counts and keys that rules compare, and scores how alike two keys
 * are. measure_line walks the bytes for counts, longest run, repeat key and wave hash, then
 * searches the raw line for a link. alike_percent turns the edit count of edit_distance into a
 * percentage. Nothing is kept between calls.
 */
#include "guard/line_measure.h"

#include <algorithm>

namespace tovi {

namespace {

bool is_upper(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}
bool is_lower(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 0xDF && c != 0xF7); }
// Adding 0x20 takes a capital to its small letter: 0xC9 becomes 0xE9. 0xD7 is left out, or × would
// turn into ÷.
unsigned char lower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)
               ? static_cast<unsigned char>(c + 0x20)
               : c;
}
bool is_space(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0xA0;
}

bool contains_link(std::string_view line) {
    // Case aside: "HTTP://", "Www." count too.
    static constexpr std::string_view kMarks[] = {"http://", "https://", "www."};
    for (std::size_t i = 0; i < line.size(); ++i) {
        for (std::string_view mark : kMarks) {
            if (line.size() - i < mark.size()) continue;
            bool same = true;
            for (std::size_t k = 0; k < mark.size() && same; ++k)
                same = lower(static_cast<unsigned char>(line[i + k])) == mark[k];
            if (same) return true;
        }
    }
    return false;
}

}  // namespace

LineShape measure_line(std::string_view line) {
    LineShape s;
    s.characters = line.size();
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    unsigned char last_letter = 0;
    unsigned char run_char = 0;
    std::size_t run = 0;
    for (char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        if (is_space(c)) {
            // A space breaks a run: "aa aa" has a longest run of 2, not 4.
            run = 0;
            continue;
        }
        run = c == run_char && run > 0 ? run + 1 : 1;
        run_char = c;
        s.longest_run = std::max(s.longest_run, run);
        const unsigned char low = lower(c);
        if (s.key_size < kLineKeyBytes) s.key[s.key_size++] = static_cast<char>(low);
        const bool upper = is_upper(c);
        if (!upper && !is_lower(c)) continue;
        ++s.letters;
        if (upper) ++s.capitals;
        // last_letter outlives spaces and digits, so "to one" hashes like "tone"; letters past the
        // bound no longer change the hash.
        if (low == last_letter || s.wave_letters >= kLineKeyBytes) continue;
        last_letter = low;
        ++s.wave_letters;
        hash = (hash ^ low) * 1099511628211ull;
    }
    s.wave_signature = hash;
    s.has_link = contains_link(line);
    return s;
}

std::size_t edit_distance(std::string_view a, std::string_view b) {
    a = a.substr(0, kLineKeyBytes);
    b = b.substr(0, kLineKeyBytes);
    if (a.empty()) return b.size();
    if (b.empty()) return a.size();
    // Myers' bit-parallel distance (as Hyyrö gives it for a whole-string match):
    // one machine word per column of the table, a's characters its bits.
    std::array<std::uint64_t, 256> peq{};
    for (std::size_t i = 0; i < a.size(); ++i)
        peq[static_cast<unsigned char>(a[i])] |= std::uint64_t{1} << i;
    // The shift stays in range because a has 1 to 64 bytes here, after the cut and the early
    // returns.
    const std::uint64_t high = std::uint64_t{1} << (a.size() - 1);
    std::uint64_t pv = ~std::uint64_t{0};
    std::uint64_t mv = 0;
    std::size_t score = a.size();
    for (char ch : b) {
        const std::uint64_t eq = peq[static_cast<unsigned char>(ch)];
        const std::uint64_t xv = eq | mv;
        const std::uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
        std::uint64_t ph = mv | ~(xh | pv);
        std::uint64_t mh = pv & xh;
        if (ph & high) {
            ++score;
        } else if (mh & high) {
            --score;
        }
        // The 1 shifted in charges an edit for each character of b along the top row, which makes
        // this a whole-string distance.
        ph = (ph << 1) | 1;
        mh <<= 1;
        pv = mh | ~(xv | ph);
        mv = ph & xv;
    }
    return score;
}

int alike_percent(std::string_view a, std::string_view b) {
    a = a.substr(0, kLineKeyBytes);
    b = b.substr(0, kLineKeyBytes);
    const std::size_t longer = std::max(a.size(), b.size());
    if (longer == 0) return 100;
    const std::size_t distance = edit_distance(a, b);
    // The edited share is rounded up, so likeness is rounded down: 1 edit in 64 gives 163 / 64 =
    // 2, hence 98.
    return static_cast<int>(100 - (distance * 100 + longer - 1) / longer);
}

}  // namespace tovi
