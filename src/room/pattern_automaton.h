#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "room/text_folding.h"

namespace tovi {

// A pattern to look for: its symbols, the positions where the text must hold a
// doubled letter (an entry's "ss" asks for two s or more, where its "s" takes
// any number), and the id the caller knows it by.
struct Pattern {
    std::vector<Symbol> symbols;
    std::vector<std::uint32_t> doubled_at;
    std::uint32_t id = 0;
    friend bool operator==(const Pattern&, const Pattern&) = default;
};

// The positions of a text that an allowed word covers (1 = covered). Nothing is
// found across a covered position.
using Cover = std::vector<std::uint8_t>;

// All the patterns of a list in one automaton (Aho-Corasick), built once when
// the list changes: a text is read in one pass, symbol by symbol, whatever the
// number of patterns, and no pattern is ever tried again from an earlier place.
// Its size is the patterns' symbols in total.
class PatternAutomaton {
public:
    PatternAutomaton() = default;
    // Empty patterns are left out: they would be found everywhere.
    explicit PatternAutomaton(std::vector<Pattern> patterns);

    // The smallest id among the patterns found in the text, none when none is.
    std::optional<std::uint32_t> first(const MatchText& text, const Cover* covered = nullptr) const;
    // Marks every position that lies inside a pattern found in the text.
    void cover(const MatchText& text, Cover& covered) const;

    bool empty() const { return depth_.size() <= 1; }
    std::size_t states() const { return depth_.size(); }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    std::uint32_t child(std::uint32_t state, Symbol symbol) const;
    std::uint32_t next(std::uint32_t state, Symbol symbol) const;
    // Whether the text holds the doubled letters that checked output k asks for,
    // the pattern standing from `start`.
    bool doubles_hold(std::uint32_t k, const MatchText& text, std::size_t start) const;

    // Per state: its depth (the length of the text it stands for), the state of
    // its longest proper suffix, and its children, sorted by symbol.
    std::vector<std::uint32_t> depth_;
    std::vector<std::uint32_t> fail_;
    std::vector<std::uint32_t> edge_begin_;
    std::vector<Symbol> edge_symbol_;
    std::vector<std::uint32_t> edge_to_;
    std::vector<std::uint32_t> root_next_;
    // The next state of each shallow state (the first dense_states_), by class
    // of symbol: at most kDenseEntries of them, 2 MB.
    static constexpr std::size_t kDenseEntries = std::size_t{1} << 19;
    std::vector<std::uint16_t> class_of_;
    std::uint32_t classes_ = 1;
    std::uint32_t dense_states_ = 0;
    std::vector<std::uint32_t> dense_;
    // Per state, over the patterns that end here or at any of its suffixes: the
    // smallest id of those without doubled letters, the depth of the longest of
    // them, and the nearest suffix (itself included) that ends patterns with
    // doubled letters, whose ids and positions follow, by id.
    std::vector<std::uint32_t> free_min_;
    std::vector<std::uint32_t> free_depth_;
    std::vector<std::uint32_t> checked_link_;
    std::vector<std::uint32_t> checked_begin_;
    std::vector<std::uint32_t> checked_id_;
    std::vector<std::uint32_t> checked_doubled_begin_;
    std::vector<std::uint32_t> checked_doubled_;
};

// One pattern the plain way, from each position in turn: the automaton's
// reference in the tests and the fuzz targets.
bool occurs(const Pattern& pattern, const MatchText& text, const Cover* covered = nullptr);
void cover_with(const Pattern& pattern, const MatchText& text, Cover& covered);

// One pattern found by a rolling hash of its symbols (Rabin-Karp): one pass over
// the text whatever the pattern's length, comparing symbols only where the hash
// agrees, and no more memory than the pattern's own. For the entries past the
// automaton's bound. The hash's base is drawn when the program starts, so that
// no line can be made to agree with an entry it does not hold.
class HashedPattern {
public:
    explicit HashedPattern(Pattern pattern);

    std::uint32_t id() const { return pattern_.id; }
    bool found(const MatchText& text, const Cover* covered = nullptr) const;
    void cover(const MatchText& text, Cover& covered) const;

private:
    // Calls `at(start)` for each place the pattern stands in the text, until it
    // returns false.
    template <class At>
    void each(const MatchText& text, At at) const;

    Pattern pattern_;
    std::uint64_t hash_ = 0;
    std::uint64_t top_ = 0;  // the base to the power of the length less one
};

}  // namespace tovi
