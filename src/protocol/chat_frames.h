#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tovi {

// The font and colour the room's lines are said in, each chosen from its list.
struct ChatStyle {
    std::vector<std::string> fonts;  // cmb_fonts
    std::size_t font_index = 0;
    std::vector<std::string> colours{"black",  "blue", "red",
                                     "yellow", "pink", "green"};  // cmb_colours
    std::size_t colour_index = 0;

    // Fills the font list in the system's order, selecting "Tahoma" when present
    // (exact, case-sensitive), else the first font.
    void set_fonts(std::vector<std::string> fonts);
    // Selects the first "Tahoma"; without one the selection stays.
    void select_tahoma();

    std::string font() const { return font_index < fonts.size() ? fonts[font_index] : ""; }
    std::string colour() const {
        return colour_index < colours.size() ? colours[colour_index] : "";
    }
};

// A line as the room is to show it: in the chosen font face and colour.
std::string wrap_chat_line(const ChatStyle& style, std::string_view line);

// The chat frames of a wrapped line, as hex with a zero sequence field: one to
// three; none for a line of 233 characters or more.
std::vector<std::string> chat_frames(std::string_view wrapped_line);

}  // namespace tovi
