#include "enforcement/roster.h"

namespace tovi {

std::size_t find_first_item(std::string_view) { return 0; }
void RosterParser::room_entered() {}
void RosterParser::room_form() {}
void RosterParser::parse_people_list(std::string_view, std::string_view) {}
void RosterParser::parse_room_sections(std::string_view, std::string_view) {}
void RosterParser::parse_ejected_list(std::string_view, std::string_view) {}

}  // namespace tovi
