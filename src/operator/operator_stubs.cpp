// Placeholders until the pages' rules are filled in.
#include "operator/chat_panel.h"
#include "operator/proxy_fields.h"
#include "moderation/state.h"
#include "relay/relay.h"
#include "protocol/room_state.h"

namespace tovi {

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
