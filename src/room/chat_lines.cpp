#include "room/chat_lines.h"

namespace tovi {

void ChatLines::chatsend_switch_changed(bool checked) {
    if (checked) {
        // Nothing is said when the switch goes on: the queue is simply emptied.
        clear();
    } else {
        queue_chat_line("Chatsend enabled");
    }
}

}  // namespace tovi
