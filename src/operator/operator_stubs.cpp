// Placeholders until the pages' rules are filled in.
#include "operator/chat_panel.h"
#include "operator/list_editors.h"
#include "operator/op_editor.h"
#include "operator/proxy_fields.h"
#include "moderation/state.h"
#include "relay/relay.h"
#include "protocol/room_state.h"

namespace tovi {

void OpEditor::add_click() {}
void OpEditor::remove_click() {}
void OpEditor::select(std::optional<std::size_t>) {}
void OpEditor::box_click(OpPermission, bool) {}
void OpEditor::choose_mode(PermissionMode) {}
std::optional<std::size_t> OpEditor::lselect() const { return std::nullopt; }

void ListEditors::add_click(RoomList) {}
void ListEditors::remove_click(RoomList) {}
void ListEditors::select(RoomList, std::optional<std::size_t>) {}
std::optional<std::size_t> ListEditors::selected(RoomList l) const { return selected_[static_cast<std::size_t>(l)]; }
const std::vector<std::string>& ListEditors::entries(RoomList l) const {
    switch (l) {
        case RoomList::autoban: return p_.moderation.lst_autoban;
        case RoomList::words: return p_.moderation.lst_words;
        case RoomList::imm: break;
    }
    return p_.moderation.lst_imm;
}
std::string ListEditors::counter(RoomList) const { return {}; }

std::string& ProxyFields::text(ProxyField f) {
    switch (f) {
        case ProxyField::server: return p_.relay.txt_server;
        case ProxyField::server_port: return p_.relay.txt_Server_port;
        case ProxyField::bind: return p_.relay.txt_bind;
        case ProxyField::bind_port: return p_.relay.txt_bindport;
        case ProxyField::ban_pause: break;
    }
    return p_.pause.txt_banpause;
}
bool ProxyFields::accepts_key(ProxyField, char) { return true; }
bool ProxyFields::got_focus(ProxyField) { return true; }
bool ProxyFields::lost_focus(ProxyField) { return true; }

void ChatPanel::send_click() {}
void ChatPanel::join_click() {}
void ChatPanel::leave_click() {}
void ChatPanel::close_click() {}

}  // namespace tovi
