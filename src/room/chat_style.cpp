/*
 * Replaces the font list and picks "Tahoma" by exact match; without one, set_fonts leaves the
 * index at 0.
 */
#include "room/chat_style.h"

namespace tovi {

void ChatStyle::set_fonts(std::vector<std::string> list) {
    fonts = std::move(list);
    font_index = 0;
    select_tahoma();
}

void ChatStyle::select_tahoma() {
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i] == "Tahoma") {
            font_index = i;
            return;
        }
    }
}

}  // namespace tovi
