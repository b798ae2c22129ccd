#pragma once

#include <string>
#include <vector>

#include "enforcement/chat_output.h"
#include "enforcement/join_leave.h"
#include "enforcement/roster.h"
#include "guard/guard.h"
#include "guard/kept_strikes.h"
#include "moderation/commands.h"
#include "moderation/eject_outcomes.h"
#include "operator/chat_panel.h"
#include "operator/chat_settings_panel.h"
#include "operator/guard_panel.h"
#include "operator/history_panel.h"
#include "operator/list_editors.h"
#include "operator/op_editor.h"
#include "operator/proxy_fields.h"
#include "operator/switches.h"
#include "policy/questions.h"
#include "ports/clock.h"
#include "ports/files.h"
#include "ports/ports.h"
#include "protocol/chat_frames.h"
#include "protocol/interpreter.h"
#include "protocol/interpreter_state.h"
#include "protocol/requests.h"
#include "relay/relay.h"
#include "room/ban_pause.h"
#include "room/chat_lines.h"
#include "room/eject_queue.h"
#include "room/kept_time_bans.h"
#include "room/moderation_history.h"
#include "room/moderation_state.h"
#include "room/room_options.h"
#include "room/room_view.h"
#include "settings/settings_file.h"

namespace tovi {

namespace test {
class EngineProbe;
}

// What the window's pages change the core through: the panel of each page.
struct Panels {
    OpEditor& ops;                     // "Ops"
    ListEditors& lists;                // "AutoBan / Imm"
    ProxyFields& proxy;                // "Proxy Settings" fields, and the ban pause field
    FeatureSwitches& switches;         // "Tovi2 Settings" switches, the packet filter
    SettingsFile& settings;            // "Tovi2 Settings" file buttons
    ChatSettingsPanel& chat_settings;  // "Chat Settings"
    ChatPanel& chat;                   // "Chat", and the room buttons of "Chat Settings"
    HistoryPanel& history;             // "History"
    // The "Tovi — History" window: the same rows, searched and filtered on its own.
    HistoryPanel& history_window;
    GuardPanel& guard;                 // "Room Guard"
};

// The whole core: the relay, the room's interpreter, the moderation engine and the
// room output, wired together, each part private to it. Frm_Main owns one for the
// life of the program; tests build one over fake ports.
class Engine : private ConnectionListener,
               private RoomEvents,
               private JoinSink,
               private PeopleEvents,
               private GuardOutlet {
public:
    Engine(Link& link, Timers& timers, Dialogs& dialogs, Files& files, Clock& clock);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The window's load: engine on, caption, local host, fonts and colours, the ban
    // pause, the timers, bind and listen.
    // program_folder is where the settings dialogs open.
    void start(std::vector<std::string> screen_fonts, std::string program_folder = ".");

    // Socket events.
    void on_connection_request() { relay_.on_connection_request(); }
    void on_connected() { relay_.on_connected(); }
    void on_data(Side side, std::string_view bytes) { relay_.on_data(side, bytes); }
    void on_closed(Side side) { relay_.on_closed(side); }
    void on_error(Side side, const std::string& description) { relay_.on_error(side, description); }
    // A side has taken what it was sent, down to the low mark (see Relay::wants_read).
    void on_drained(Side side) { relay_.on_drained(side); }

    void tick(TimerId id);

    // The shell's call after each event: the box the core asked for opens, or the
    // one shown says its new text.
    void pump_boxes() { questions_.pump(); }

    // Whether the shell should read the side now (see Relay::wants_read).
    bool wants_read(Side side) const { return relay_.wants_read(side); }

    // Where the history and the running time bans are kept beyond the program
    // (none: in memory only); before start(). The time bans it kept are banned again.
    void set_history_store(HistoryStore* store);

    const std::string& caption() const { return caption_; }

    // What the window's pages act on: one panel each.
    Panels& panels() { return panels_; }

    // What the rest of the program reads of each part. Nothing here is writable:
    // the pages act through their panels, the shell through the events above, and
    // the tests reach the parts through their one probe (tests/support).
    const Questions& questions() const { return questions_; }
    const Relay& relay() const { return relay_; }
    const ModerationState& state() const { return state_; }
    const RoomView& room() const { return room_; }
    const RoomOptions& options() const { return options_; }
    const ChatLines& chat() const { return chat_; }
    const ModerationHistory& history() const { return history_; }
    const BanPause& pause() const { return pause_; }
    const InterpreterState& interpreter_state() const { return interpreter_state_; }
    const ChatStyle& style() const { return style_; }
    const ChatOutput& chat_output() const { return chat_output_; }
    const RoomRequests& requests() const { return requests_; }
    const EjectQueue& eject_queue() const { return eject_queue_; }
    const KeptTimeBans& kept_time_bans() const { return kept_time_bans_; }
    const EjectOutcomes& ejects() const { return ejects_; }
    const RoomInterpreter& interpreter() const { return interpreter_; }
    const Roster& roster() const { return roster_; }
    const JoinLeave& joins() const { return joins_; }
    const Guard& guard() const { return guard_; }
    const ChatCommands& commands() const { return commands_; }
    const FeatureSwitches& switches() const { return switches_; }
    const SettingsFile& settings() const { return settings_; }
    const OpEditor& op_editor() const { return op_editor_; }
    const ListEditors& list_editors() const { return list_editors_; }
    const ProxyFields& proxy_fields() const { return proxy_fields_; }
    const ChatPanel& chat_panel() const { return chat_panel_; }
    const ChatSettingsPanel& chat_settings_panel() const { return chat_settings_panel_; }
    const HistoryPanel& history_panel() const { return history_panel_; }
    const HistoryPanel& history_window_panel() const { return history_window_panel_; }
    const GuardPanel& guard_panel() const { return guard_panel_; }

private:
    friend class test::EngineProbe;

    void client_accepted() override;
    void bind_failed(const std::string& address, const std::string& port) override;

    void handle_chat_line(const std::string& sender, const std::string& line) override;
    void user_joined(std::string_view hex_name, bool complete, bool silent) override;
    void user_left(std::string_view hex_name) override;
    void room_entered() override {
        roster_.room_entered();
        guard_.forget_room();
    }
    void person_joined(std::string_view name) override { guard_.joined(name); }
    void person_left(std::string_view name) override { guard_.left(name); }
    // The guard's ejects leave through the eject queue, a wave's before a flood's
    // before the other rules'.
    EjectOutcome guard_eject(std::string_view name, const PendingEject& eject,
                             GuardRule rule) override;
    void strikes_changed(std::string_view name, int points, std::int64_t last_hit) override;
    void guard_stopped() override;
    bool room_payload(std::string_view payload, std::string_view room_stream) override {
        return roster_.room_payload(payload, room_stream);
    }

    std::string caption_ = "Tovi 2.0B";
    Questions questions_;  // every box, one at a time

    // State, lowest first.
    Relay relay_;
    ModerationState state_;
    RoomView room_;
    RoomOptions options_;
    ChatLines chat_;
    ModerationHistory history_;  // the "History" page's rows: moderation events only
    BanPause pause_;
    InterpreterState interpreter_state_;  // what the interpreter keeps between frames
    ChatStyle style_;
    Guard guard_;             // what no list names
    KeptStrikes kept_strikes_;  // its points, kept beyond the program
    GuardPanel guard_panel_;  // its page's rules, which the settings file shares
    ChatOutput chat_output_;
    RoomRequests requests_;
    EjectQueue eject_queue_;       // automatic ejects that wait for the ban pause
    KeptTimeBans kept_time_bans_;  // the running time bans, kept beyond the program
    EjectOutcomes ejects_;         // what follows from the service's answers to ejects
    RoomInterpreter interpreter_;  // reads the room's frames
    Roster roster_;
    JoinLeave joins_;
    ChatCommands commands_;
    FeatureSwitches switches_;
    SettingsFile settings_;

    // The window's pages' rules.
    OpEditor op_editor_;
    ListEditors list_editors_;
    ProxyFields proxy_fields_;
    ChatPanel chat_panel_;
    ChatSettingsPanel chat_settings_panel_;
    HistoryPanel history_panel_;
    HistoryPanel history_window_panel_;
    Panels panels_;

    Timers& timers_;
};

}  // namespace tovi
