#pragma once

#include <string>
#include <vector>

#include "enforcement/chat_output.h"
#include "enforcement/join_leave.h"
#include "enforcement/roster.h"
#include "moderation/commands.h"
#include "moderation/eject_outcomes.h"
#include "operator/chat_panel.h"
#include "operator/history_panel.h"
#include "operator/list_editors.h"
#include "operator/op_editor.h"
#include "operator/proxy_fields.h"
#include "operator/switches.h"
#include "ports/ports.h"
#include "ports/questions.h"
#include "protocol/interpreter.h"
#include "protocol/interpreter_state.h"
#include "protocol/requests.h"
#include "relay/relay.h"
#include "room/ban_pause.h"
#include "room/chat_lines.h"
#include "room/moderation_history.h"
#include "room/moderation_state.h"
#include "room/room_options.h"
#include "room/room_view.h"
#include "settings/settings_file.h"

namespace tovi {

// The whole core in one aggregate: the relay, the room protocol, the moderation
// engine and the room output, wired together. Frm_Main owns one for the life of
// the program; tests build one over fake ports.
class Engine : private ConnectionListener, private RoomEvents, private JoinSink {
public:
    Engine(Link& link, Timers& timers, Dialogs& dialogs);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The window's load: engine on, caption, local host, fonts and colours, the ban
    // pause, the timers, bind and listen.
    // program_folder is where the settings dialogs open.
    void start(std::vector<std::string> screen_fonts, std::string program_folder = ".");

    // Socket events.
    void on_connection_request() { relay.on_connection_request(); }
    void on_connected() { relay.on_connected(); }
    void on_data(Side side, std::string_view bytes) { relay.on_data(side, bytes); }
    void on_closed(Side side) { relay.on_closed(side); }
    void on_error(Side side, const std::string& description) { relay.on_error(side, description); }

    void tick(TimerId id);

    std::string caption = "Tovi 2.0B";

    // State, lowest first.
    Questions questions;  // every box, one at a time
    Relay relay;
    ModerationState state;
    RoomView room;
    RoomOptions options;
    ChatLines chat;
    ModerationHistory history;  // the "History" page's rows: moderation events only
    BanPause pause;
    InterpreterState interpreter;
    ChatStyle style;
    ChatOutput chat_output;
    RoomRequests requests;
    EjectOutcomes ejects;  // what follows from the service's answers to ejects
    RoomProtocol protocol;
    Roster roster;
    JoinLeave joins;
    ChatCommands commands;
    FeatureSwitches switches;
    SettingsFile settings;

    // The window's pages' rules.
    OpEditor op_editor;
    ListEditors list_editors;
    ProxyFields proxy_fields;
    ChatPanel chat_panel;
    HistoryPanel history_panel;

private:
    void client_accepted() override;

    void handle_chat_line(const std::string& sender, const std::string& line) override;
    void user_joined(std::string_view hex_name, bool complete, bool silent) override;
    void user_left(std::string_view hex_name) override;
    void room_entered() override { roster.room_entered(); }
    bool room_payload(std::string_view payload, std::string_view room_stream) override {
        return roster.room_payload(payload, room_stream);
    }

    Timers& timers_;
};

}  // namespace tovi
