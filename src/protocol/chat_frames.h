#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tovi {

// The chat font and colour choices (cmb_fonts, cmb_colours).
struct ChatStyle {
    std::vector<std::string> cmb_fonts;
    std::size_t font_index = 0;
    std::vector<std::string> cmb_colours{"black", "blue", "red", "yellow", "pink", "green"};
    std::size_t colour_index = 0;

    // Fills the font list in the system's order, selecting "Tahoma" when present
    // (exact, case-sensitive), else the first font.
    void set_fonts(std::vector<std::string> fonts);
    // Selects the first "Tahoma"; without one the selection stays.
    void select_tahoma();

    std::string font() const { return font_index < cmb_fonts.size() ? cmb_fonts[font_index] : ""; }
    std::string colour() const {
        return colour_index < cmb_colours.size() ? cmb_colours[colour_index] : "";
    }
};

// A line as the room is to show it: in the chosen font face and colour.
std::string wrap_chat_line(const ChatStyle& style, std::string_view line);

// The chat frames of a wrapped line, as hex with a zero sequence field: one to
// three; none for a line of 233 characters or more.
std::vector<std::string> chat_frames(std::string_view wrapped_line);

}  // namespace tovi
