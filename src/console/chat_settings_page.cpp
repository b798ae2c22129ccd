#include "console/chat_settings_page.h"

#include "core/engine.h"

namespace tovi {

ChatSettingsPage::ChatSettingsPage(Console& console, QWidget* parent) : Page(console, "frm_chat_settings", parent) {}

void ChatSettingsPage::refresh() {}

}  // namespace tovi
