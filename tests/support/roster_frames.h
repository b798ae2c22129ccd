#pragma once

// Builders for the room's people list and banned list as the service sends them
// after the room's chat form, so that roster tests read as rosters.

#include <initializer_list>
#include <string>
#include <string_view>

namespace tovi::test::roster {

// The room stream the builders' payloads belong to.
inline constexpr std::string_view kStream = "0A31";

// One item of each form. Names are given as text; the short forms hold at most
// seven characters (their one hex digit counts the name's digits).
std::string item_0b(std::string_view name);              // complete name
std::string item_0b_0005(std::string_view first_piece);  // first piece, marked "0005"
std::string item_0b_20_5(std::string_view first_piece);  // first piece, "20" and a count digit
std::string item_0b_20(std::string_view first_piece);    // first piece running to the part's end
std::string item_8c(std::string_view name);
std::string item_00(std::string_view name);  // a name, or the rest of a split one
std::string item_2b(std::string_view name);
std::string item_20_as_2b(std::string_view name);
std::string item_20_0b0c();  // a "20" that is skipped; the next item must be an item_0b form

// The end of a list, with the code of what follows the people list.
std::string end_marker(std::string_view code = {});

// One "at" payload of room traffic on a stream: token, subtype, stream, body.
std::string at_payload(std::string_view body, std::string_view stream = kStream);
// Text collected from several payloads of the room stream.
std::string collected(std::initializer_list<std::string_view> bodies,
                      std::string_view stream = kStream);

}  // namespace tovi::test::roster
