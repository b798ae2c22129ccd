#include "enforcement/roster.h"

#include <algorithm>
#include <array>
#include <optional>

#include "policy/limits.h"
#include "protocol/hex_fields.h"
#include "relay/hex_packet.h"
#include "room/ban_pause.h"
#include "room/chat_lines.h"
#include "room/moderation_state.h"
#include "room/room_options.h"
#include "room/room_view.h"
#include "version.h"

namespace tovi {

using fields::contains;
using fields::digits_clamped;
using fields::from_digit;

namespace {

constexpr std::string_view kPayloadStart = "61747FE1";  // "at", subtype 0x7FE1
constexpr std::string_view kEndMarker = "211D";
constexpr int kCapturedPayloads = 5;

const std::string& chat_form_text() {
    static const std::string hex = hex_from_bytes("AOL_CHAT_FORM0W");
    return hex;
}

// Starts the text at the first occurrence of mark, plus skip digits (the rest is
// empty when that lies past the end); false when the mark is missing.
bool cut_at(std::string& text, std::string_view mark, std::size_t skip) {
    const std::size_t at = text.find(mark);
    if (at == std::string::npos) return false;
    text.erase(0, std::min(text.size(), at + skip));
    return true;
}

// The text cut at every start of an "at" payload; empty parts are kept, so that
// the parts are the whole text without the separators.
std::vector<std::string_view> split_parts(std::string_view text) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(kPayloadStart);
        if (at == std::string_view::npos) break;
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + kPayloadStart.size());
    }
    parts.push_back(text);
    return parts;
}

// One list item: an optional name field and how many digits the item takes.
struct Item {
    bool has_name = true;
    std::string_view name;
    bool complete = true;
    std::size_t length = 0;
};

// A name field of `count` digits from digit `first`: the item ends after it.
// A field cut short by the end of the text is what remains of it.
Item name_item(std::string_view r, std::size_t first, std::size_t count, bool complete) {
    return {true, digits_clamped(r, first, count), complete, first - 1 + count};
}

// Reads the item at the start of r; nothing when its form is not known or its
// length digits are missing or not hexadecimal.
std::optional<Item> read_item(std::string_view r) {
    const auto value = [r](std::size_t first, std::size_t last) {
        return hex_value_at(r, first, last);
    };
    const auto short_item = [&]() -> std::optional<Item> {
        // One hex digit gives the number of name digits.
        const auto n = value(3, 3);
        if (!n) return std::nullopt;
        return name_item(r, 5, *n, true);
    };
    if (r.starts_with("0B")) {
        if (digits_clamped(r, 7, 4) == "0005") {
            const auto n = value(11, 12);
            if (!n) return std::nullopt;
            return name_item(r, 13, 2 * std::size_t{*n}, false);
        }
        if (digits_clamped(r, 7, 2) == "20") {
            if (digits_clamped(r, 10, 1) == "5") {
                const auto n = value(9, 9);
                if (!n) return std::nullopt;
                return name_item(r, 11, *n, false);
            }
            const std::string_view rest = from_digit(r, 12);
            return Item{true, rest, false, r.size()};
        }
        const auto n = value(5, 6);
        if (!n) return std::nullopt;
        return name_item(r, 7, 2 * std::size_t{*n}, true);
    }
    if (r.starts_with("8C")) {
        const auto n = value(3, 4);
        if (!n) return std::nullopt;
        return name_item(r, 5, 2 * std::size_t{*n}, true);
    }
    if (r.starts_with("00")) {
        const auto n = value(5, 6);
        if (!n) return std::nullopt;
        return name_item(r, 7, 2 * std::size_t{*n}, true);
    }
    if (r.starts_with("2B")) return short_item();
    if (r.starts_with("20")) {
        if (digits_clamped(r, 5, 4) == "0B0C") return Item{false, {}, true, 4};
        return short_item();
    }
    return std::nullopt;
}

// How the items of a text ended.
struct Walk {
    enum Outcome { parts_exhausted, end_marker, unknown_item } outcome = parts_exhausted;
    std::string rest;           // end_marker: the text from the marker on, later parts joined
    std::string_view at_fault;  // unknown_item: the remaining text of the part
};

// Walks the parts of a text and their items, handing each name field on.
// Every item takes at least four digits, so the walk always ends.
template <class OnName>
Walk walk_items(std::string_view text, std::string_view room_stream, OnName on_name) {
    const std::vector<std::string_view> parts = split_parts(text);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string_view r = parts[i];
        if (!room_stream.empty() && r.starts_with(room_stream)) r.remove_prefix(room_stream.size());
        while (!r.empty()) {
            if (r.starts_with(kEndMarker)) {
                Walk walk{Walk::end_marker, std::string(r), {}};
                for (std::size_t j = i + 1; j < parts.size(); ++j) {
                    walk.rest.append(parts[j]);
                }
                return walk;
            }
            const std::optional<Item> item = read_item(r);
            if (!item) return {Walk::unknown_item, {}, r};
            if (item->has_name) on_name(item->name, item->complete);
            r = from_digit(r, item->length + 1);
        }
    }
    return {};
}

std::string build_line() {
    return "Tovi 2.0 Build " + std::to_string(version::major) + "." +
           std::to_string(version::minor) + "." + std::to_string(version::revision) + " loaded";
}

}  // namespace

std::size_t find_first_item(std::string_view hex) {
    std::size_t first = std::string_view::npos;
    for (std::string_view mark : {"0B0C", "8C", "2B"}) {
        first = std::min(first, hex.find(mark));
    }
    return first == std::string_view::npos ? 0 : first + 1;
}

namespace {

using P = Roster::Phase;
constexpr Roster::Move to(P phase) { return {true, phase}; }
constexpr Roster::Move stays{true, std::nullopt};

// Every phase against every event, in their enums' order. A form starts the
// description again from anywhere; the people list's and the banned list's first
// items start their reading from wherever the sections reader finds them; an end
// means something only to the reading it ends.
// clang-format off
using Row = std::array<Roster::Move, Roster::kEventCount>;
constexpr std::array<Row, Roster::kPhaseCount> kMoves{{
    // Each row: room_entered, form, captured, list_found, list_ended;
    //           banned_list_awaited, banned_list_found, banned_list_ended;
    //           sections_ended.
    /* idle */
    Row{to(P::idle), to(P::capturing), stays, to(P::listing), stays,
        to(P::awaiting_banned_list), to(P::reading_banned_list), stays,
        stays},
    /* capturing */
    Row{to(P::idle), to(P::capturing), to(P::idle), to(P::listing), stays,
        to(P::awaiting_banned_list), to(P::reading_banned_list), stays,
        stays},
    /* listing: a room entered meanwhile leaves the list to be read on */
    Row{stays, to(P::capturing), stays, to(P::listing), to(P::idle),
        to(P::awaiting_banned_list), to(P::reading_banned_list), stays,
        stays},
    /* awaiting_banned_list */
    Row{to(P::idle), to(P::capturing), stays, to(P::listing), stays,
        to(P::awaiting_banned_list), to(P::reading_banned_list), stays,
        to(P::idle)},
    /* reading_banned_list */
    Row{to(P::idle), to(P::capturing), stays, to(P::listing), stays,
        to(P::awaiting_banned_list), to(P::reading_banned_list), to(P::idle),
        stays},
}};
// clang-format on

}  // namespace

Roster::Move Roster::move(Phase from, Event event) {
    return kMoves[static_cast<std::size_t>(from)][static_cast<std::size_t>(event)];
}

void Roster::transition(Event event) {
    if (const Move m = move(phase_, event); m.to) phase_ = *m.to;
}

void Roster::room_entered() {
    transition(Event::room_entered);
    captured_text_.clear();
    captured_payloads_ = 0;
    held_section_text_.clear();
}

void Roster::room_form() {
    // Whatever was under way belonged to the description this one replaces.
    transition(Event::form);
    captured_text_.clear();
    captured_payloads_ = 0;
    p_.moderation.clear_room_lists();
}

bool Roster::room_payload(std::string_view payload, std::string_view room_stream) {
    if (contains(payload, chat_form_text())) {
        // The room's form opens the room's description: roster and banned list are
        // read in again from the payloads that follow.
        room_form();
        return true;
    }
    switch (phase_) {
        case Phase::capturing:
            captured_text_.append(payload);
            if (++captured_payloads_ >= kCapturedPayloads) capture_complete(room_stream);
            return true;
        case Phase::listing:
            parse_people_list(payload, room_stream);
            return true;
        case Phase::awaiting_banned_list:
            // A banned list starting on this payload is handed the payload's parts
            // by the sections reader itself.
            parse_room_sections(payload, room_stream);
            return false;
        case Phase::reading_banned_list:
            parse_ejected_list(payload, room_stream);
            return false;
        case Phase::idle:
            return false;
    }
    return false;
}

void Roster::capture_complete(std::string_view room_stream) {
    captured_payloads_ = 0;
    transition(Event::captured);
    std::string& text = captured_text_;
    bool found = cut_at(text, "4F6E6C696E65486F7374", 0)  // "OnlineHost"
                 && cut_at(text, "205600", 8);
    if (found) {
        text.erase(0, std::min(text.size(), std::size_t{text.starts_with("0B") ? 6u : 4u}));
        found = cut_at(text, "21", 2);
    }
    const std::size_t first_item = found ? find_first_item(text) : 0;
    if (first_item == 0 || first_item > text.size()) {
        // A listing whose marks are not all there cannot be read: nothing is read on.
        text.clear();
        return;
    }
    text.erase(0, first_item - 1);
    // The listing empties the captured text when it ends, so it reads a copy.
    const std::string people = text;
    read_people_list(people, room_stream);
}

void Roster::read_people_list(std::string_view cut, std::string_view room_stream) {
    transition(Event::list_found);
    parse_people_list(cut, room_stream);
}

void Roster::report_unknown_item(std::string_view rest) {
    // The service decides how long the item is: the box and the dump show its
    // first bytes and its length, so that a repeat costs what the first did.
    constexpr std::size_t kShownDigits = 2 * limits::kMaxShownPeerItem;
    std::string hex(rest.substr(0, kShownDigits));
    std::string shown = bytes_from_hex(hex);
    std::erase(shown, '\0');
    if (rest.size() > kShownDigits) {
        const std::string length = "... (" + std::to_string((rest.size() + 1) / 2) + " bytes)";
        hex += length;
        shown += length;
    }
    p_.questions.tell(PeerBox::unknown_roster_item, "error unkown= " + hex, "Error", Icon::Error);
    p_.room.append("error'd= " + hex + "\r\n\r\n" + shown + "\r\n");
}

void Roster::parse_people_list(std::string_view hex, std::string_view room_stream) {
    if (phase_ != Phase::listing) return;
    Walk walk = walk_items(hex, room_stream, [this](std::string_view name, bool complete) {
        p_.joins.user_joined(name, complete, true);
    });
    switch (walk.outcome) {
        case Walk::parts_exhausted:
            return;  // the list goes on in the next payload
        case Walk::unknown_item:
            report_unknown_item(walk.at_fault);
            return;
        case Walk::end_marker:
            // The text may be the roster text itself: the rest was copied before it goes.
            transition(Event::list_ended);
            captured_text_.clear();
            parse_room_sections(walk.rest, room_stream);
            return;
    }
}

void Roster::parse_ejected_list(std::string_view hex, std::string_view room_stream) {
    if (phase_ != Phase::reading_banned_list) return;
    const Walk walk = walk_items(hex, room_stream, [this](std::string_view name, bool complete) {
        p_.moderation.add_banned_name(name, complete, BanTag(EjectKind::ban));
    });
    switch (walk.outcome) {
        case Walk::parts_exhausted:
            return;
        case Walk::unknown_item:
            report_unknown_item(walk.at_fault);
            return;
        case Walk::end_marker:
            transition(Event::banned_list_ended);
            return;
    }
}

void Roster::parse_room_sections(std::string_view hex, std::string_view room_stream) {
    p_.chat.queue_chat_line(build_line());
    if (hex.size() <= 4) {
        held_section_text_.assign(hex);
        return;
    }
    // Awaited from an earlier payload, or announced by this one's code.
    bool banned_list_expected = phase_ == Phase::awaiting_banned_list;
    const std::size_t given = hex.size();
    std::string joined;
    if (!held_section_text_.empty()) {
        // The next payload goes on where the held piece stopped, past its token,
        // subtype and stream.
        joined = held_section_text_;
        joined.append(from_digit(hex, 13));
        held_section_text_.clear();
        hex = joined;
    }

    bool stop_at_first_part = false;
    if (hex.starts_with(kEndMarker)) {
        const std::string_view code = digits_clamped(hex, 5, 4);
        if (code == "212A") {
            banned_list_expected = true;
        } else if (code == "2CA1" || code == "9775" || code == "90D1") {
            stop_at_first_part = true;
        } else if (code == "2241" || code == "8C21") {
            return;
        } else {
            p_.questions.tell(PeerBox::unknown_room_section, "error unknown", "Error", Icon::Error);
            return;
        }
    }

    std::vector<std::string_view> parts = split_parts(hex);
    std::erase_if(parts, [](std::string_view part) { return part.empty(); });
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (banned_list_expected) {
            const std::size_t p = find_first_item(parts[i]);
            if (p != 0) {
                read_banned_list(parts, i, parts[i].substr(p - 1), room_stream);
                return;
            }
            if (i + 1 == parts.size()) {
                // The first item may come in the next payload, or straddle into it.
                // Only a frame's worth is kept: what came before held no item.
                const std::string_view part = parts[i];
                held_section_text_.assign(part.substr(part.size() - std::min(part.size(), given)));
                transition(Event::banned_list_awaited);
                return;
            }
        }
        if (stop_at_first_part) {
            transition(Event::sections_ended);
            return;
        }
    }
}

void Roster::read_banned_list(const std::vector<std::string_view>& parts, std::size_t index,
                              std::string_view first, std::string_view room_stream) {
    for (std::size_t j = index; j < parts.size(); ++j) {
        transition(Event::banned_list_found);
        parse_ejected_list(j == index ? first : parts[j], room_stream);
        // Once the list has ended, the payloads after it are not banned names.
        if (phase_ != Phase::reading_banned_list) return;
    }
}

}  // namespace tovi
