/*
 * Hands the page's clicks straight on: clearing goes to the chat lines, a picked colour or font to
 * the style by its index.
 */
#include "operator/chat_settings_panel.h"

#include "protocol/chat_frames.h"
#include "room/chat_lines.h"

namespace tovi {

void ChatSettingsPanel::clear_queue() { p_.chat.clear(); }

void ChatSettingsPanel::choose_colour(std::size_t index) { p_.style.choose_colour(index); }

void ChatSettingsPanel::choose_font(std::size_t index) { p_.style.choose_font(index); }

}  // namespace tovi
