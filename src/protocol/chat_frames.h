#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tovi {

// The font and colour the room's lines are said in, each chosen from its list.
class ChatStyle {
public:
    const std::vector<std::string>& fonts() const { return fonts_; }  // cmb_fonts
    std::size_t font_index() const { return font_index_; }
    const std::vector<std::string>& colours() const { return colours_; }  // cmb_colours
    std::size_t colour_index() const { return colour_index_; }

    // Fills the font list in the system's order, selecting "Tahoma" when present
    // (exact, case-sensitive), else the first font.
    void set_fonts(std::vector<std::string> fonts);
    // Selects the first "Tahoma"; without one the selection stays.
    void select_tahoma();
    // Selects an entry of a list by its place; a place past the list's end is
    // kept all the same and reads as no font (no colour).
    void choose_font(std::size_t index) { font_index_ = index; }
    void choose_colour(std::size_t index) { colour_index_ = index; }
    // Selects the first entry of that exact name; without one the selection stays.
    void choose_font_named(std::string_view name);
    void choose_colour_named(std::string_view name);

    std::string font() const { return font_index_ < fonts_.size() ? fonts_[font_index_] : ""; }
    std::string colour() const {
        return colour_index_ < colours_.size() ? colours_[colour_index_] : "";
    }

private:
    std::vector<std::string> fonts_;
    std::size_t font_index_ = 0;
    std::vector<std::string> colours_{"black", "blue", "red", "yellow", "pink", "green"};
    std::size_t colour_index_ = 0;
};

// A line as the room is to show it: in the chosen font face and colour.
std::string wrap_chat_line(const ChatStyle& style, std::string_view line);

// The chat frames of a wrapped line, as hex with a zero sequence field: one to
// three; none for a line of 233 characters or more.
std::vector<std::string> chat_frames(std::string_view wrapped_line);

}  // namespace tovi
