#include "enforcement/chat_queue.h"

namespace tovi {

void ChatStyle::set_fonts(std::vector<std::string> fonts) {
    cmb_fonts = std::move(fonts);
    font_index = 0;
    select_tahoma();
}

void ChatStyle::select_tahoma() {
    for (std::size_t i = 0; i < cmb_fonts.size(); ++i) {
        if (cmb_fonts[i] == "Tahoma") {
            font_index = i;
            return;
        }
    }
}

}  // namespace tovi
