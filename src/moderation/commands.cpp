#include "moderation/commands.h"

#include "core/room_view.h"

namespace tovi {

void ChatCommands::handle_chat_line(const std::string& sender, const std::string& line) {
    std::string text;
    text.reserve(line.size());
    for (char c : line) {
        if (c != '\0') text.push_back(c);
    }
    if (p_.room.Chk_showchattext) p_.room.append(sender + ": " + text + "\r\n");
}

}  // namespace tovi
