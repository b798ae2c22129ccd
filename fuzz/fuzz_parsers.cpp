// The core's parsers one at a time, the first byte choosing which: the HexPacket
// codec, the chat markup, the roster parser's three entries, the first-item
// search, the chat frame builder, and the lists' folding and automaton.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "harness.h"
#include "room/list_matcher.h"
#include "room/pattern_automaton.h"
#include "room/text_folding.h"
#include "support/fakes.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi::fuzz {
namespace {

enum class Entry : std::uint8_t {
    hex,
    html,
    people_list,
    room_sections,
    ejected_list,
    first_item,
    chat_frames,
    matching,
    count
};

bool upper_hex(std::string_view text) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

void codec(std::string_view data) {
    const HexPacket hex = hex_from_bytes(data);
    TOVI_FUZZ_CHECK(hex.size() == 2 * data.size());
    TOVI_FUZZ_CHECK(upper_hex(hex));
    TOVI_FUZZ_CHECK(bytes_from_hex(hex) == data);
    // The data itself as hex text: at most one byte per pair, never more.
    TOVI_FUZZ_CHECK(bytes_from_hex(data).size() <= (data.size() + 1) / 2);
}

void html(std::string_view data) {
    // Tags and entities only ever shrink the text.
    TOVI_FUZZ_CHECK(html_to_text(data).size() <= data.size());
}

// The roster parser inside a whole engine, in the phase that `flags` picks; the
// text as hex, at an odd digit when asked.
void roster(Entry entry, unsigned flags, std::string_view data) {
    Script none(nullptr, 0);
    CheckedLink link;
    test::FakeTimers timers;
    ScriptedDialogs dialogs(&none);
    test::FakeFiles files;
    test::FakeClock clock;
    Engine engine(link, timers, dialogs, files, clock);
    engine.start({"Tahoma"});

    std::string stream;
    if (flags & 1) {
        stream = hex_from_bytes(data.substr(0, 2));
        data = data.substr(std::min<std::size_t>(2, data.size()));
    }
    std::string hex = hex_from_bytes(data);
    if (flags & 2) hex = hex.substr(std::min<std::size_t>(1, hex.size()));

    Roster& parser = probe(engine).roster();
    // The phase the text finds the roster in, reached as the room's traffic reaches it.
    switch ((flags >> 2) & 7) {
        case 1:
            parser.read_people_list("", stream);
            break;
        case 2:
            parser.parse_room_sections("211D212A1111", stream);  // the banned list awaited
            break;
        case 3:
            parser.parse_room_sections("211D212A8C0141", stream);  // the banned list under way
            break;
        default:
            break;
    }
    // A piece of the sections too short to read, held for this text.
    if (flags & 64)
        parser.parse_room_sections(hex.substr(0, std::min<std::size_t>(4, hex.size())), stream);
    const std::size_t held_before = parser.held_section_text().size();
    // A second payload of the same text, as a list goes on over several frames.
    const int passes = (flags & 128) ? 2 : 1;
    for (int i = 0; i < passes; ++i) {
        switch (entry) {
            case Entry::people_list:
                parser.parse_people_list(hex, stream);
                break;
            case Entry::room_sections:
                parser.parse_room_sections(hex, stream);
                break;
            default:
                parser.parse_ejected_list(hex, stream);
                break;
        }
        check_lists(engine.state());
    }
    // What is held for the next payload is never more than was given.
    TOVI_FUZZ_CHECK(parser.held_section_text().size() <= hex.size() + held_before);
}

void first_item(std::string_view data) {
    const std::size_t at = find_first_item(data);
    if (at == 0) return;
    TOVI_FUZZ_CHECK(at <= data.size());
    const std::string_view rest = data.substr(at - 1);
    TOVI_FUZZ_CHECK(rest.starts_with("0B0C") || rest.starts_with("8C") || rest.starts_with("2B"));
}

// Every chat frame is a whole 2A frame whose length field counts its payload, and
// the pieces carry the line.
void chat_frames(std::string_view line) {
    const auto frames = tovi::chat_frames(line);
    if (line.size() >= 233) {
        TOVI_FUZZ_CHECK(frames.empty());
        return;
    }
    TOVI_FUZZ_CHECK(!frames.empty() && frames.size() <= 3);
    std::size_t carried = 0;
    for (const std::string& f : frames) {
        TOVI_FUZZ_CHECK(f.size() >= 12 && f.starts_with("2A02") && upper_hex(f));
        const auto length = hex_value_at(f, 9, 12);
        TOVI_FUZZ_CHECK(length && 2 * *length + 12 == f.size());
    }
    for (const std::string& f : frames) {
        // The piece's length byte follows the fixed prefix of its form.
        const std::string_view payload = std::string_view(f).substr(12);
        const std::size_t at = payload.starts_with("41450B08")       ? 60
                               : payload.starts_with("414503E10001") ? 70
                                                                     : 12;
        const auto n = hex_value_at(payload, at + 1, at + 2);
        TOVI_FUZZ_CHECK(n.has_value());
        carried += *n;
    }
    TOVI_FUZZ_CHECK(carried == line.size());
}


// What folding makes: the word form begins and ends with a mark; folded, only
// the folded letters and digits and the mark, and folding it again changes
// nothing; unfolded, the "anywhere" form is the key.
void folding(bool fold, std::string_view data) {
    const MatchText words = word_text(data, fold);
    TOVI_FUZZ_CHECK(words.symbols.size() == words.doubled.size());
    TOVI_FUZZ_CHECK(!words.symbols.empty() && words.symbols.front() == kWordMark &&
                    words.symbols.back() == kWordMark);
    const MatchText any = anywhere_text(data, fold);
    if (!fold) {
        TOVI_FUZZ_CHECK(readable(any) == screen_name_key(data));
        return;
    }
    for (std::size_t i = 0; i < words.symbols.size(); ++i) {
        const Symbol c = words.symbols[i];
        const bool letter = (c >= 'a' && c <= 'z' && c != 'l') || c == '2' || c == '6' ||
                            c == '8' || c == '9';
        TOVI_FUZZ_CHECK(letter || (c == kWordMark && !words.doubled[i]));
        // A squeezed run is one symbol: no symbol follows its own kind.
        if (i > 0) TOVI_FUZZ_CHECK(c == kWordMark || words.symbols[i - 1] != c);
    }
    TOVI_FUZZ_CHECK(word_text(readable(words), true) == words);
    TOVI_FUZZ_CHECK(anywhere_text(readable(any), true) == any);
}

// Bytes as symbols of a small alphabet, so that patterns overlap and nest: a
// mark, or one of three letters, doubled by a bit of the byte.
MatchText small_text(std::string_view bytes) {
    MatchText t;
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        const bool mark = (b & 7) == 7;
        t.symbols.push_back(mark ? kWordMark : static_cast<Symbol>('a' + b % 3));
        t.doubled.push_back(!mark && (b & 0x20));
    }
    return t;
}

std::vector<std::string_view> pieces(std::string_view data) {
    std::vector<std::string_view> out;
    while (out.size() < 24) {
        const std::size_t at = data.find('\xFF');
        out.push_back(data.substr(0, at));
        if (at == std::string_view::npos) break;
        data = data.substr(at + 1);
    }
    return out;
}

// The automaton against the plain search, and a whole list against its entries
// one by one: the data is entries and a text, split at 0xFF, each entry's first
// byte its mode (and, with its high bit, an allowed word).
void matching(unsigned flags, std::string_view data) {
    const bool fold = flags & 1;
    folding(fold, data);
    const std::vector<std::string_view> parts = pieces(data);
    const std::string_view text = parts.back();

    std::vector<Pattern> patterns;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const MatchText t = small_text(parts[i]);
        Pattern p{t.symbols, {}, static_cast<std::uint32_t>(i)};
        for (std::size_t k = 0; k < t.symbols.size(); ++k) {
            if (t.doubled[k]) p.doubled_at.push_back(static_cast<std::uint32_t>(k));
        }
        patterns.push_back(std::move(p));
    }
    const PatternAutomaton automaton(patterns);
    const MatchText small = small_text(text);
    Cover covered(small.symbols.size(), 0);
    for (std::size_t i = 0; i < small.symbols.size(); ++i)
        covered[i] = (static_cast<unsigned char>(text[i]) & 0x18) == 0x18;
    for (const Cover* mask : {static_cast<const Cover*>(nullptr),
                              static_cast<const Cover*>(&covered)}) {
        std::optional<std::uint32_t> plain;
        for (const Pattern& p : patterns) {
            if (!plain && occurs(p, small, mask)) plain = p.id;
        }
        TOVI_FUZZ_CHECK(automaton.first(small, mask) == plain);
    }
    Cover found(small.symbols.size(), 0);
    Cover expected(small.symbols.size(), 0);
    Cover hashed_found(small.symbols.size(), 0);
    automaton.cover(small, found);
    for (const Pattern& p : patterns) {
        cover_with(p, small, expected);
        // The search of the entries past the automaton's bound, one by one.
        const HashedPattern hashed(p);
        TOVI_FUZZ_CHECK(hashed.found(small) == occurs(p, small));
        TOVI_FUZZ_CHECK(hashed.found(small, &covered) == occurs(p, small, &covered));
        hashed.cover(small, hashed_found);
    }
    TOVI_FUZZ_CHECK(found == expected);
    TOVI_FUZZ_CHECK(hashed_found == expected);

    const MatchSubject subject = (flags & 2) ? MatchSubject::name : MatchSubject::line;
    KeyedList entries;
    KeyedList allowed;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i].empty()) continue;
        const auto head = static_cast<unsigned char>(parts[i][0]);
        const std::string entry(parts[i].substr(1));
        if (head & 0x80) {
            allowed.push_back(entry);
        } else {
            entries.push_back(entry, kMatchModes[head % kMatchModeCount].id);
        }
    }
    const ListMatcher all(subject, entries, fold, &allowed);
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < entries.size() && !first; ++i) {
        KeyedList one;
        one.push_back(entries[i], entries.mode(i));
        if (ListMatcher(subject, one, fold, &allowed).first_hit(text)) first = i;
    }
    TOVI_FUZZ_CHECK(all.first_hit(text) == first);
    // An allowed word only ever spares.
    if (first) TOVI_FUZZ_CHECK(all.first_hit_ignoring_allowed(text).has_value());
}

}  // namespace
}  // namespace tovi::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tovi::fuzz;
    if (size < 2) return 0;
    const auto entry = static_cast<Entry>(data[0] % static_cast<unsigned>(Entry::count));
    const unsigned flags = data[1];
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    switch (entry) {
        case Entry::hex:
            codec(rest);
            break;
        case Entry::html:
            html(rest);
            break;
        case Entry::people_list:
        case Entry::room_sections:
        case Entry::ejected_list:
            roster(entry, flags, rest);
            break;
        case Entry::first_item:
            first_item(rest);
            break;
        case Entry::chat_frames:
            chat_frames(rest);
            break;
        case Entry::matching:
            matching(flags, rest);
            break;
        case Entry::count:
            break;
    }
    return 0;
}
