#include "console/chat_page.h"

#include "core/engine.h"

namespace tovi {

ChatPage::ChatPage(Console& console, QWidget* parent) : Page(console, "frm_chat", parent) {}

void ChatPage::refresh() {}

}  // namespace tovi
