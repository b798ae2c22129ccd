#include "room/room_view.h"

namespace tovi {

void RoomView::append(std::string_view text) {
    text_.append(text);
    // Find the start of the sixth complete line from the end.
    std::size_t breaks = 0;
    std::size_t pos = text_.size();
    std::size_t last_break_end = std::string::npos;
    while (pos >= 2) {
        const std::size_t at = text_.rfind("\r\n", pos - 2);
        if (at == std::string::npos) break;
        if (last_break_end == std::string::npos) last_break_end = at + 2;
        if (++breaks == 7) {
            // Keep what follows the seventh break from the end, up to the last break:
            // the six most recent lines. What trails the last break is dropped with them.
            text_ = text_.substr(at + 2, last_break_end - (at + 2));
            return;
        }
        pos = at;
    }
}

}  // namespace tovi
