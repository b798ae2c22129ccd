#pragma once

#include <string>
#include <vector>

#include "core/ports.h"
#include "enforcement/chat_queue.h"
#include "relay/relay.h"

namespace tovi {

// The whole core in one aggregate: the relay, the room protocol, the moderation
// engine and the room output, wired together. Frm_Main owns one for the life of
// the program; tests build one over fake ports.
class Engine : private ConnectionListener {
public:
    Engine(Link& link, Timers& timers, Dialogs& dialogs);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The window's load: engine on, caption, local host, fonts and colours, the ban
    // pause, the timers, bind and listen.
    void start(std::vector<std::string> screen_fonts);

    // Socket events.
    void on_connection_request() { relay.on_connection_request(); }
    void on_connected() { relay.on_connected(); }
    void on_data(Side side, std::string_view bytes) { relay.on_data(side, bytes); }
    void on_closed(Side side) { relay.on_closed(side); }
    void on_error(Side side, const std::string& description) { relay.on_error(side, description); }

    void tick(TimerId id);

    std::string caption = "Tovi 2.0B";
    bool toviEnabled = false;
    int int_ban_pause = 0;
    ChatStyle style;
    Relay relay;

private:
    void client_accepted() override;

    Link& link_;
    Timers& timers_;
    Dialogs& dialogs_;
};

}  // namespace tovi
