/*
 * Tells which patterns of symbols occur in a text and marks the stretches they cover. There are
 * three routes: a plain scan from every start, a rolling hash for a single pattern, and an
 * Aho-Corasick automaton for many patterns at once. A pattern may also require that certain of its
 * positions be marked as doubled in the text; its symbols are matched first and those marks
 * checked afterwards. Searches that take a Cover refuse hits touching a covered position, while
 * the covering functions ignore earlier marks and only add to them. The automaton is built whole
 * in its constructor, and the queries then only read it.
 */
#include "room/pattern_automaton.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <utility>

namespace tovi {

namespace {

// The offsets count from the pattern's start: offset 2 with start 5 reads doubled[7]. A mark in
// the text that the pattern does not ask for is no obstacle.
bool holds_doubles(const Pattern& p, const MatchText& text, std::size_t start) {
    for (std::uint32_t at : p.doubled_at) {
        if (!text.doubled[start + at]) return false;
    }
    return true;
}

// The caller guarantees that the whole pattern fits in the text from `start`; nothing here checks
// it.
bool occurs_at(const Pattern& p, const MatchText& text, const Cover* covered, std::size_t start) {
    for (std::size_t j = 0; j < p.symbols.size(); ++j) {
        if (text.symbols[start + j] != p.symbols[j]) return false;
        if (covered && (*covered)[start + j]) return false;
    }
    return holds_doubles(p, text, start);
}

}  // namespace

bool occurs(const Pattern& p, const MatchText& text, const Cover* covered) {
    if (p.symbols.empty() || p.symbols.size() > text.symbols.size()) return false;
    // The bound is written as a sum because the sizes are unsigned. Worst case, the work is the
    // pattern's length times the text's.
    for (std::size_t start = 0; start + p.symbols.size() <= text.symbols.size(); ++start) {
        if (occurs_at(p, text, covered, start)) return true;
    }
    return false;
}

void cover_with(const Pattern& p, const MatchText& text, Cover& covered) {
    if (p.symbols.empty() || p.symbols.size() > text.symbols.size()) return;
    for (std::size_t start = 0; start + p.symbols.size() <= text.symbols.size(); ++start) {
        // No cover is passed, so overlapping places all count: "aa" in "aaa" covers all three
        // positions.
        if (!occurs_at(p, text, nullptr, start)) continue;
        std::fill(covered.begin() + static_cast<std::ptrdiff_t>(start),
                  covered.begin() + static_cast<std::ptrdiff_t>(start + p.symbols.size()), 1);
    }
}

namespace {

// Arithmetic modulo the prime 2^61 - 1.
constexpr std::uint64_t kPrime = (std::uint64_t{1} << 61) - 1;

// a * b for a, b below the prime, in halves of 32 bits: 2^61 is 1 here, so
// 2^64 is 8 and the middle part's bits above 29 come round to the bottom.
std::uint64_t mul_mod(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a_lo = a & 0xFFFFFFFFu, a_hi = a >> 32;
    const std::uint64_t b_lo = b & 0xFFFFFFFFu, b_hi = b >> 32;
    const std::uint64_t lo = a_lo * b_lo;
    // Cannot overflow: the high halves are below 2^29 and the low ones below 2^32, so each product
    // is below 2^61 and the sum below 2^62.
    const std::uint64_t mid = a_lo * b_hi + a_hi * b_lo;
    const std::uint64_t hi = a_hi * b_hi;
    std::uint64_t r = (hi << 3) + (mid >> 29) + ((mid & ((std::uint64_t{1} << 29) - 1)) << 32) +
                      (lo & kPrime) + (lo >> 61);
    // The sum above is below 2^63, so one fold leaves at most the prime plus 3 and the second at
    // most the prime itself, which the last line turns into 0.
    r = (r & kPrime) + (r >> 61);
    r = (r & kPrime) + (r >> 61);
    return r >= kPrime ? r - kPrime : r;
}

// Both arguments together must stay below twice the prime, since only one subtraction is made.
std::uint64_t add_mod(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t r = a + b;
    return r >= kPrime ? r - kPrime : r;
}

// Drawn once per run and shared, because hashes of a pattern and a text compare only under the
// same base. A hash therefore means nothing in another run.
std::uint64_t hash_base() {
    static const std::uint64_t base = [] {
        std::random_device random;
        const std::uint64_t drawn = (std::uint64_t{random()} << 32) ^ random();
        // Gives a base from kSymbolCount + 1 to kPrime - kSymbolCount: above every symbol's value
        // plus one, and below the prime as mul_mod requires.
        return kSymbolCount + 1 + drawn % (kPrime - 2 * kSymbolCount);
    }();
    return base;
}

}  // namespace

HashedPattern::HashedPattern(Pattern pattern) : pattern_(std::move(pattern)) {
    const std::uint64_t base = hash_base();
    top_ = 1;
    for (std::size_t i = 0; i < pattern_.symbols.size(); ++i) {
        // The 1 added keeps symbol 0 from vanishing from the hash when it leads the pattern.
        hash_ = add_mod(mul_mod(hash_, base), pattern_.symbols[i] + 1u);
        // Ends as the base to the power length - 1, the weight of a window's first symbol; for
        // three symbols that is the base squared.
        if (i > 0) top_ = mul_mod(top_, base);
    }
}

// Calls `at` with every start where the pattern holds, overlapping ones too, until it returns
// false.
template <class At>
void HashedPattern::each(const MatchText& text, At at) const {
    const std::vector<Symbol>& p = pattern_.symbols;
    const std::size_t length = p.size();
    if (length == 0 || length > text.symbols.size()) return;
    const std::uint64_t base = hash_base();
    std::uint64_t h = 0;
    for (std::size_t i = 0; i < length; ++i) h = add_mod(mul_mod(h, base), text.symbols[i] + 1u);
    for (std::size_t start = 0;; ++start) {
        // Equal hashes are no proof, so the symbols are compared as well; `at` is reached only for
        // a confirmed place.
        if (h == hash_ && std::equal(p.begin(), p.end(), text.symbols.begin() +
                                                              static_cast<std::ptrdiff_t>(start)) &&
            holds_doubles(pattern_, text, start) && !at(start))
            return;
        if (start + length >= text.symbols.size()) return;
        // Rolls the window on by one symbol. In decimal, going from 123 to 234 takes off 1 * 100,
        // multiplies by 10 and adds 4. Adding kPrime - leaving stands in for a subtraction that
        // could go below zero.
        const std::uint64_t leaving = mul_mod(text.symbols[start] + 1u, top_);
        h = add_mod(mul_mod(add_mod(h, kPrime - leaving), base), text.symbols[start + length] + 1u);
    }
}

bool HashedPattern::found(const MatchText& text, const Cover* covered) const {
    // Covered positions counted from the start, so that a window is checked at once.
    std::vector<std::uint32_t> before;
    if (covered) {
        before.assign(text.symbols.size() + 1, 0);
        for (std::size_t i = 0; i < text.symbols.size(); ++i) before[i + 1] = before[i] + (*covered)[i];
    }
    const std::size_t length = pattern_.symbols.size();
    bool found = false;
    each(text, [&](std::size_t start) {
        // A window is free when the count does not grow across it. With cover 0,1,0 the counts are
        // 0,0,1,1: the window of position 2 alone is free, that of positions 0 and 1 is not. A
        // covered hit lets the search go on.
        found = !covered || before[start + length] == before[start];
        return !found;
    });
    return found;
}

void HashedPattern::cover(const MatchText& text, Cover& covered) const {
    // Each place marked as a start and an end, then swept once.
    std::vector<std::int32_t> change(text.symbols.size() + 1, 0);
    const std::size_t length = pattern_.symbols.size();
    // Keeps the work linear however much the places overlap. Length 3 at starts 0 and 2 of a
    // five-symbol text gives the changes 1,0,1,-1,0,-1 and the running sums 1,1,2,1,1, so all five
    // are covered. The extra slot takes an end at the text's end.
    each(text, [&](std::size_t start) {
        ++change[start];
        --change[start + length];
        return true;
    });
    std::int32_t open = 0;
    for (std::size_t i = 0; i < text.symbols.size(); ++i) {
        open += change[i];
        if (open > 0) covered[i] = 1;
    }
}

// Works in stages that each need the one before: the trie, its numbering by depth, what each state
// ends, the suffix links, and last the full rows for the shallow states.
PatternAutomaton::PatternAutomaton(std::vector<Pattern> patterns) {
    std::erase_if(patterns, [](const Pattern& p) { return p.symbols.empty(); });
    // In order of their symbols, so that the trie grows along the last pattern's
    // path and each state's children are made in the order of their symbols.
    std::vector<std::uint32_t> order(patterns.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (patterns[a].symbols != patterns[b].symbols)
            return patterns[a].symbols < patterns[b].symbols;
        return patterns[a].id < patterns[b].id;
    });

    struct Edge {
        std::uint32_t from;
        Symbol symbol;
        std::uint32_t to;
    };
    std::vector<Edge> edges;
    std::vector<std::uint32_t> terminal(patterns.size());
    depth_.assign(1, 0);
    // path[k] is the state after k symbols of the last pattern, with the start state at 0.
    std::vector<std::uint32_t> path{0};
    const std::vector<Symbol>* previous = nullptr;
    for (const std::uint32_t p : order) {
        const std::vector<Symbol>& s = patterns[p].symbols;
        std::size_t shared = 0;
        if (previous) {
            const std::size_t most = std::min(previous->size(), s.size());
            while (shared < most && (*previous)[shared] == s[shared]) ++shared;
        }
        // Keeps the states of the shared prefix. "abd" after "abc" shares two symbols and adds one
        // state; a repeat of the same symbols adds none and gets the same terminal.
        path.resize(shared + 1);
        for (std::size_t k = shared; k < s.size(); ++k) {
            const auto state = static_cast<std::uint32_t>(depth_.size());
            depth_.push_back(static_cast<std::uint32_t>(k + 1));
            edges.push_back({path[k], s[k], state});
            path.push_back(state);
        }
        terminal[p] = path[s.size()];
        previous = &s;
    }
    const std::size_t n = depth_.size();

    // The states numbered again in order of depth (breadth first), so that a
    // state's suffix comes before it and the shallow states, where a text spends
    // most of its time, lie together at the front.
    std::vector<std::uint32_t> first_edge(n + 1, 0);
    // Counts are stored one place ahead, so after summing, first_edge[u] to first_edge[u + 1]
    // bounds the edges of u.
    for (const Edge& e : edges) ++first_edge[e.from + 1];
    for (std::size_t i = 0; i < n; ++i) first_edge[i + 1] += first_edge[i];
    std::vector<std::uint32_t> order_edges(edges.size());
    {
        // Edges go in by order of making, which keeps each state's children ascending by symbol;
        // the binary search in child depends on that.
        std::vector<std::uint32_t> fill(first_edge.begin(), first_edge.end() - 1);
        for (std::uint32_t k = 0; k < edges.size(); ++k) order_edges[fill[edges[k].from]++] = k;
    }
    std::vector<std::uint32_t> old_of(n, 0);
    std::vector<std::uint32_t> new_of(n, 0);
    std::size_t tail = 1;
    // old_of doubles as the queue: head reads states while tail appends their children, and a
    // state's place in the queue is its new number. The start state stays 0.
    for (std::size_t head = 0; head < tail; ++head) {
        const std::uint32_t u = old_of[head];
        for (std::uint32_t k = first_edge[u]; k < first_edge[u + 1]; ++k) {
            const std::uint32_t v = edges[order_edges[k]].to;
            new_of[v] = static_cast<std::uint32_t>(tail);
            old_of[tail++] = v;
        }
    }
    edge_begin_.assign(n + 1, 0);
    edge_symbol_.resize(edges.size());
    edge_to_.resize(edges.size());
    std::vector<std::uint32_t> old_depth = std::move(depth_);
    depth_.assign(n, 0);
    for (std::uint32_t u = 0, at = 0; u < n; ++u) {
        const std::uint32_t old = old_of[u];
        depth_[u] = old_depth[old];
        edge_begin_[u] = at;
        for (std::uint32_t k = first_edge[old]; k < first_edge[old + 1]; ++k, ++at) {
            edge_symbol_[at] = edges[order_edges[k]].symbol;
            edge_to_[at] = new_of[edges[order_edges[k]].to];
        }
        edge_begin_[u + 1] = at;
    }
    // The terminals still hold the old numbers and must be translated before outputs are gathered
    // by state.
    for (std::uint32_t& t : terminal) t = new_of[t];
    // Symbols without a child of the start state lead back to it.
    root_next_.assign(kSymbolCount, 0);
    for (std::uint32_t k = edge_begin_[0]; k < edge_begin_[1]; ++k)
        root_next_[edge_symbol_[k]] = edge_to_[k];

    // What each state ends itself: the smallest free id, and the checked
    // patterns by id.
    std::vector<std::uint32_t> own_free(n, kNone);
    std::vector<std::vector<std::uint32_t>> own_checked(n);
    for (const std::uint32_t p : order) {
        const std::uint32_t t = terminal[p];
        if (patterns[p].doubled_at.empty()) {
            own_free[t] = std::min(own_free[t], patterns[p].id);
        } else {
            own_checked[t].push_back(p);
        }
    }
    checked_begin_.assign(n + 1, 0);
    checked_doubled_begin_.push_back(0);
    for (std::size_t state = 0; state < n; ++state) {
        std::vector<std::uint32_t>& mine = own_checked[state];
        // Ascending ids let the loop below, and the one in first, stop early.
        std::sort(mine.begin(), mine.end(), [&](std::uint32_t a, std::uint32_t b) {
            return patterns[a].id < patterns[b].id;
        });
        // With a free pattern of id 3, a checked one of id 1 is kept and one of id 5 dropped.
        // cover loses nothing by it, as the free pattern spans the same places.
        for (const std::uint32_t p : mine) {
            // One that a free pattern of the same symbols and a smaller id
            // always beats is never the answer.
            if (patterns[p].id > own_free[state]) break;
            checked_id_.push_back(patterns[p].id);
            checked_doubled_.insert(checked_doubled_.end(), patterns[p].doubled_at.begin(),
                                    patterns[p].doubled_at.end());
            // Offsets of entry k lie between its begin and the next one; the 0 pushed before the
            // loop opens the first.
            checked_doubled_begin_.push_back(static_cast<std::uint32_t>(checked_doubled_.size()));
        }
        checked_begin_[state + 1] = static_cast<std::uint32_t>(checked_id_.size());
    }

    // Suffix links state by state (a state's suffix is shallower, so done
    // already), each state's summary from its own outputs and its suffix's.
    fail_.assign(n, 0);
    free_min_.assign(n, kNone);
    free_depth_.assign(n, 0);
    checked_link_.assign(n, kNone);
    for (std::uint32_t u = 0; u < n; ++u) {
        for (std::uint32_t k = edge_begin_[u]; k < edge_begin_[u + 1]; ++k) {
            const std::uint32_t v = edge_to_[k];
            // A child of the start state falls back to the start; going through next would make it
            // its own suffix. With "ab" and "b", the state for "ab" gets the state for "b".
            const std::uint32_t f = u == 0 ? 0 : next(fail_[u], edge_symbol_[k]);
            fail_[v] = f;
            free_min_[v] = std::min(own_free[v], free_min_[f]);
            // A state's own free pattern is longer than any that its suffixes end, so its depth
            // wins.
            free_depth_[v] = own_free[v] != kNone ? depth_[v] : free_depth_[f];
            // The nearest state on the suffix chain, this one included, that ends a checked
            // pattern.
            checked_link_[v] = checked_begin_[v] < checked_begin_[v + 1] ? v : checked_link_[f];
        }
    }

    // The shallow states get a row of every next state, one per class of
    // symbol (the symbols no pattern holds are one class, which leads back to
    // the start): no search and no suffix walk where the text mostly is. As many
    // as fit kDenseEntries; the rest search their children.
    class_of_.assign(kSymbolCount, 0);
    classes_ = 1;
    for (const Symbol symbol : edge_symbol_) {
        // Class 0 stays reserved for symbols that no pattern holds.
        if (class_of_[symbol] == 0) class_of_[symbol] = static_cast<std::uint16_t>(classes_++);
    }
    // At least the start state gets a row, which is where the loop in next comes to rest.
    const std::size_t dense = std::min<std::size_t>(n, std::max<std::size_t>(1, kDenseEntries / classes_));
    dense_.assign(dense * classes_, 0);
    for (std::uint32_t u = 0; u < dense; ++u) {
        std::uint32_t* row = dense_.data() + std::size_t{u} * classes_;
        if (u != 0) {
            const std::uint32_t* suffix = dense_.data() + std::size_t{fail_[u]} * classes_;
            // The suffix has a smaller number, so its row is finished already. It gives the answer
            // for every class, and the state's own children then replace theirs.
            std::copy(suffix, suffix + classes_, row);
        }
        for (std::uint32_t k = edge_begin_[u]; k < edge_begin_[u + 1]; ++k)
            row[class_of_[edge_symbol_[k]]] = edge_to_[k];
    }
    dense_states_ = static_cast<std::uint32_t>(dense);
}

std::uint32_t PatternAutomaton::child(std::uint32_t state, Symbol symbol) const {
    const auto first = edge_symbol_.begin() + edge_begin_[state];
    const auto last = edge_symbol_.begin() + edge_begin_[state + 1];
    const auto it = std::lower_bound(first, last, symbol);
    if (it == last || *it != symbol) return kNone;
    return edge_to_[static_cast<std::size_t>(it - edge_symbol_.begin())];
}

// Each step along fail_ reaches a shallower state, so the loop ends. The constructor also calls
// this before the rows exist, when root_next_ answers for the start state.
std::uint32_t PatternAutomaton::next(std::uint32_t state, Symbol symbol) const {
    while (state >= dense_states_) {
        if (state == 0) return root_next_[symbol];  // while the rows are being made
        const std::uint32_t to = child(state, symbol);
        if (to != kNone) return to;
        state = fail_[state];
    }
    return dense_[std::size_t{state} * classes_ + class_of_[symbol]];
}

bool PatternAutomaton::doubles_hold(std::uint32_t k, const MatchText& text,
                                    std::size_t start) const {
    for (std::uint32_t d = checked_doubled_begin_[k]; d < checked_doubled_begin_[k + 1]; ++d) {
        if (!text.doubled[start + checked_doubled_[d]]) return false;
    }
    return true;
}

// Gives the smallest id that occurs anywhere in the text, not the pattern that comes first in it.
std::optional<std::uint32_t> PatternAutomaton::first(const MatchText& text,
                                                     const Cover* covered) const {
    if (empty()) return std::nullopt;
    std::uint32_t best = kNone;
    std::uint32_t state = 0;
    for (std::size_t i = 0; i < text.symbols.size(); ++i) {
        if (covered && (*covered)[i]) {
            // No hit may span a covered position, so matching starts afresh behind it.
            state = 0;
            continue;
        }
        state = next(state, text.symbols[i]);
        // free_min_ already takes in all the state's suffixes; only patterns with doubles to check
        // need the walk below.
        best = std::min(best, free_min_[state]);
        for (std::uint32_t u = checked_link_[state]; u != kNone; u = checked_link_[fail_[u]]) {
            // A state of depth 3 reached at i = 6 stands for positions 4 to 6.
            const std::size_t start = i + 1 - depth_[u];
            for (std::uint32_t k = checked_begin_[u]; k < checked_begin_[u + 1]; ++k) {
                // Ids ascend within a state, so none of the rest can improve on best.
                if (checked_id_[k] >= best) break;
                if (doubles_hold(k, text, start)) {
                    best = checked_id_[k];
                    break;
                }
            }
        }
        // No id is smaller than 0, so the rest of the text cannot change the answer.
        if (best == 0) break;
    }
    if (best == kNone) return std::nullopt;
    return best;
}

void PatternAutomaton::cover(const MatchText& text, Cover& covered) const {
    if (empty()) return;
    const std::size_t n = text.symbols.size();
    // The start of the longest pattern found ending at each position.
    std::vector<std::uint32_t> start(n, kNone);
    std::uint32_t state = 0;
    for (std::size_t i = 0; i < n; ++i) {
        state = next(state, text.symbols[i]);
        std::uint32_t length = free_depth_[state];
        // Only the longest pattern ending here matters, as shorter ones lie inside it. The chain
        // runs from long to short, so the walk stops once a state is no deeper than the length
        // found.
        for (std::uint32_t u = checked_link_[state]; u != kNone && depth_[u] > length;
             u = checked_link_[fail_[u]]) {
            const std::size_t from = i + 1 - depth_[u];
            for (std::uint32_t k = checked_begin_[u]; k < checked_begin_[u + 1]; ++k) {
                if (doubles_hold(k, text, from)) {
                    length = depth_[u];
                    break;
                }
            }
        }
        if (length) start[i] = static_cast<std::uint32_t>(i + 1 - length);
    }
    // A position is covered when a pattern ending at it or later starts at it or
    // earlier.
    std::uint32_t earliest = kNone;
    // Swept backwards, `earliest` is the smallest start among patterns ending at i or later. A
    // pattern on positions 2 to 4 sets start[4] = 2, which covers 4, 3 and 2 but not 1.
    for (std::size_t i = n; i-- > 0;) {
        earliest = std::min(earliest, start[i]);
        if (earliest <= i) covered[i] = 1;
    }
}

}  // namespace tovi
