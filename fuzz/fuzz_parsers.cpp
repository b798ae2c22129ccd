// The core's parsers one at a time, the first byte choosing which: the HexPacket
// codec, the chat markup, the roster parser's three entries, the first-item
// search and the chat frame builder.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "harness.h"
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
        case Entry::count:
            break;
    }
    return 0;
}
