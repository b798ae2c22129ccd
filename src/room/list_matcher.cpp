/*
 * Turns a list's entries into symbol patterns and finds the first in list order that hits a name
 * or a line. The constructor sorts the entries into two forms, "anywhere" and words, each pattern
 * carrying its entry's index as id. hit() then builds the matching form of the text for each,
 * searches it and keeps the lowest id. Whole names and word edges are matched by marks that stand
 * in both pattern and text.
 */
#include "room/list_matcher.h"

#include <algorithm>
#include <string>

#include "policy/limits.h"

namespace tovi {

namespace {

// Stands for "no hit yet"; as the largest 32-bit value it loses every std::min against a found id.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// The pattern of the symbols [from, to) of a match text.
Pattern pattern_of(const MatchText& t, std::uint32_t id, std::size_t from, std::size_t to) {
    Pattern p;
    p.id = id;
    for (std::size_t k = from; k < to; ++k) {
        p.symbols.push_back(t.symbols[k]);
        // Positions count from the pattern's own start: with `from` 1, a doubled symbol at 5 is
        // noted as 4.
        if (t.doubled[k]) p.doubled_at.push_back(static_cast<std::uint32_t>(k - from));
    }
    return p;
}
Pattern pattern_of(const MatchText& t, std::uint32_t id) { return pattern_of(t, id, 0, t.symbols.size()); }

// A name's key between two marks, so that an entry without "*" is the whole key.
MatchText between_marks(const MatchText& inner) {
    MatchText out;
    out.symbols.push_back(kWordMark);
    out.doubled.push_back(0);
    out.symbols.insert(out.symbols.end(), inner.symbols.begin(), inner.symbols.end());
    out.doubled.insert(out.doubled.end(), inner.doubled.begin(), inner.doubled.end());
    out.symbols.push_back(kWordMark);
    out.doubled.push_back(0);
    return out;
}

std::string without(std::string_view text, char c) {
    std::string out;
    for (char ch : text) {
        if (ch != c) out.push_back(ch);
    }
    return out;
}

// The entry's words, the marks kept where the mode asks for a word's edge.
std::optional<Pattern> word_pattern(std::string_view entry, MatchMode mode, bool fold,
                                    std::uint32_t id) {
    const MatchText t = word_text(entry, fold);
    if (t.symbols.size() <= 1) return std::nullopt;  // no word at all: it hits nothing
    // A mark left in the pattern must meet a mark in the text. For "cat", starts_with drops the
    // closing mark, so "cats" is hit and "bobcat" is not; ends_with drops the opening one, for the
    // reverse. A whole word keeps both.
    switch (mode) {
        case MatchMode::starts_with:
            return pattern_of(t, id, 0, t.symbols.size() - 1);
        case MatchMode::ends_with:
            return pattern_of(t, id, 1, t.symbols.size());
        default:
            return pattern_of(t, id);
    }
}

}  // namespace

void ListMatcher::Form::build(std::vector<Pattern> patterns) {
    // slow_ is filled in this order, and first() relies on its ids ascending.
    std::sort(patterns.begin(), patterns.end(),
              [](const Pattern& a, const Pattern& b) { return a.id < b.id; });
    std::vector<Pattern> held;
    std::size_t symbols = 0;
    for (Pattern& p : patterns) {
        const std::size_t n = p.symbols.size();
        // A pattern that does not fit is set aside alone, and later shorter ones may still get in.
        // With a bound of 10, sizes 6, 5 and 4 put the 6 and the 4 in the automaton and the 5 in
        // slow_.
        if (symbols + n > limits::kMaxAutomatonSymbols) {
            slow_.emplace_back(std::move(p));
        } else {
            symbols += n;
            held.push_back(std::move(p));
        }
    }
    automaton_ = PatternAutomaton(std::move(held));
}

std::optional<std::uint32_t> ListMatcher::Form::first(const MatchText& text,
                                                      const Cover* covered) const {
    std::optional<std::uint32_t> best = automaton_.first(text, covered);
    for (const HashedPattern& one : slow_) {
        // The ids in slow_ ascend, so from here on none can be lower than the automaton's hit. If
        // that was 4, only slow entries 0 to 3 are worth a pass over the text.
        if (best && one.id() >= *best) break;
        if (one.found(text, covered)) return one.id();
    }
    return best;
}

void ListMatcher::Form::cover(const MatchText& text, Cover& covered) const {
    automaton_.cover(text, covered);
    for (const HashedPattern& one : slow_) one.cover(text, covered);
}

ListMatcher::ListMatcher(MatchSubject subject, const KeyedList& entries, bool fold,
                         const KeyedList* allowed)
    : subject_(subject), fold_(fold) {
    std::vector<Pattern> anywhere;
    std::vector<Pattern> words;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The id is the place in the whole list, not among the patterns built, so entries skipped
        // below leave gaps and a hit still names the right entry.
        const auto id = static_cast<std::uint32_t>(i);
        const std::string& entry = entries[i];
        const MatchMode mode = entries.mode(i);
        // Longer than any line (its key, when nothing folds): no line can hold it.
        if ((fold ? entry.size() : entries.key(i).size()) > limits::kMaxChatText) continue;
        if (mode != MatchMode::anywhere) {
            // A "*" only ever meant "anywhere in the name".
            const std::string text = subject == MatchSubject::name ? without(entry, '*') : entry;
            if (auto p = word_pattern(text, mode, fold, id)) words.push_back(std::move(*p));
            continue;
        }
        if (subject == MatchSubject::line) {
            // An entry of spaces or nothing (possible from a settings file) would
            // match every line and eject everyone who speaks: its empty pattern
            // matches nothing.
            anywhere.push_back(pattern_of(anywhere_text(entry, fold), id));
            continue;
        }
        const std::string key = without(entry, ' ');
        if (!key.starts_with('*')) {
            const MatchText inner = anywhere_text(key, fold);
            // Folded to nothing ("..."), an entry would be every name of no letters.
            if (fold && inner.symbols.size() == 0) continue;
            // The marks tie the pattern to both ends of the name: "bob" hits the name "bob" but
            // not "bobby". hit() must put the same marks around the name.
            anywhere.push_back(pattern_of(between_marks(inner), id));
            continue;
        }
        const std::string_view fragment = std::string_view(key).substr(1);
        if (fragment.empty()) {
            // "*" alone is every name, as it always was.
            if (!everyone_) everyone_ = id;
            continue;
        }
        // Without marks the fragment may lie anywhere between those of the name, so "*cat" hits
        // "bobcat7".
        anywhere.push_back(pattern_of(anywhere_text(fragment, fold), id));
    }
    anywhere_.build(std::move(anywhere));
    words_.build(std::move(words));
    // For names allowed_ stays empty, so the allow list has no effect on them.
    if (allowed && subject == MatchSubject::line) {
        std::vector<Pattern> allow;
        for (std::size_t i = 0; i < allowed->size(); ++i) {
            if ((fold ? (*allowed)[i].size() : allowed->key(i).size()) > limits::kMaxChatText)
                continue;
            // The allowed words' modes are not read: each is taken as "anywhere".
            allow.push_back(pattern_of(anywhere_text((*allowed)[i], fold), std::uint32_t(i)));
        }
        allowed_.build(std::move(allow));
    }
}

std::optional<std::size_t> ListMatcher::hit(std::string_view text, bool allow) const {
    text = text.substr(0, limits::kMaxChatText);
    // Starting from the "*" entry keeps list order: with "*" at 4, a hit on entry 2 still wins and
    // one on 7 does not.
    std::uint32_t best = everyone_.value_or(kNone);
    const bool covering = allow && !allowed_.empty();
    const auto search = [&](const Form& form, const MatchText& t) {
        if (form.empty()) return;
        // The cover is made anew for each form, since its positions are those of that form's
        // symbols and the two forms differ in length.
        Cover covered;
        if (covering) {
            covered.assign(t.symbols.size(), 0);
            allowed_.cover(t, covered);
        }
        if (const auto found = form.first(t, covering ? &covered : nullptr))
            best = std::min(best, *found);
    };
    if (!anywhere_.empty()) {
        const MatchText a = anywhere_text(text, fold_);
        search(anywhere_, subject_ == MatchSubject::name ? between_marks(a) : a);
    }
    if (!words_.empty()) search(words_, word_text(text, fold_));
    if (best == kNone) return std::nullopt;
    return best;
}

std::optional<std::size_t> ListMatcher::first_hit(std::string_view text) const {
    return hit(text, true);
}

// Meant for after first_hit has found nothing: an entry returned here was then held back by
// allowed words alone.
std::optional<std::size_t> ListMatcher::first_hit_ignoring_allowed(std::string_view text) const {
    return hit(text, false);
}

}  // namespace tovi
