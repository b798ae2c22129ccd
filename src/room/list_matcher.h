#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "room/keyed_list.h"
#include "room/pattern_automaton.h"

namespace tovi {

// What a list's entries are matched against.
enum class MatchSubject {
    name,  // the auto-ban list: a speaker's or a newcomer's screen name
    line,  // the word-ban list: what was said
};

// One list's entries, each with its mode, ready to be matched: built when the
// list, a mode or the folding changes, then asked for each name or line.
//
// "anywhere", as the lists always were: a word is found in the line with its
// spaces removed; an auto-ban entry starting with "*" is found in the name's key,
// and any other is the name's key. The word modes find the entry's words among
// the text's words: whole, at a word's start, or at a word's end (for a name,
// among the words of the name). With folding, entry and text are both folded
// (text_folding.h), and a doubled letter of the entry still asks for two.
//
// Words of the allow list never count: no entry is found inside one of them, so
// "ass" anywhere spares "classic" and still hits "classic ass".
//
// The cost of a match is linear in the text whatever the number of entries: all
// of a list's entries are in one automaton per text form. Only entries past the
// automaton's bound (limits::kMaxAutomatonSymbols) are tried one by one, each by
// a hash of its symbols in one pass over the text. No name or line is longer than a chat line
// (limits::kMaxChatText): a longer text is matched by that much of it, and an
// entry longer than that hits nothing.
class ListMatcher {
public:
    ListMatcher(MatchSubject subject, const KeyedList& entries, bool fold,
                const KeyedList* allowed = nullptr);

    // The first entry in list order that hits the text.
    std::optional<std::size_t> first_hit(std::string_view text) const;
    // The same, as if no word were allowed: what the allow list spared, if
    // first_hit finds nothing.
    std::optional<std::size_t> first_hit_ignoring_allowed(std::string_view text) const;

    // The entries kept out of the automaton, tried one by one.
    std::size_t slow_entries() const { return anywhere_.slow_entries() + words_.slow_entries(); }

private:
    // The entries found in one form of the text: those the automaton holds, and
    // those past its bound.
    class Form {
    public:
        void build(std::vector<Pattern> patterns);
        std::optional<std::uint32_t> first(const MatchText& text, const Cover* covered) const;
        void cover(const MatchText& text, Cover& covered) const;
        bool empty() const { return automaton_.empty() && slow_.empty(); }
        std::size_t slow_entries() const { return slow_.size(); }

    private:
        PatternAutomaton automaton_;
        std::vector<HashedPattern> slow_;  // by id
    };

    std::optional<std::size_t> hit(std::string_view text, bool allow) const;

    MatchSubject subject_;
    bool fold_;
    Form anywhere_;  // found in the text's "anywhere" form
    Form words_;     // found in its words
    Form allowed_;   // the allowed words, found in both forms
    // The first entry that hits every name: "*" alone.
    std::optional<std::uint32_t> everyone_;
};

}  // namespace tovi
