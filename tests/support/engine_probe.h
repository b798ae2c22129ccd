/*
 * Gives tests writable references to the inner parts of an Engine. A test calls probe(engine) and
 * picks a part from the EngineProbe it gets back; what it changes there is the live part the
 * Engine goes on using, not a copy. The probe keeps nothing but a reference to the Engine, so it
 * can be made anew at each use.
 */
#pragma once

// The tests' one way into the Engine's parts: the Engine lends none of them
// writable, so a test that arranges a state or drives a part directly says so
// through probe(engine).

#include "engine/engine.h"

namespace tovi::test {

class EngineProbe {
public:
    // Explicit, so an Engine never turns into a probe unasked and reaching inside stays visible in
    // the test.
    explicit EngineProbe(Engine& engine) : e_(engine) {}

    // Const here covers the probe alone: a reference member does not pass it on to the Engine, so
    // the parts come back writable.
    Questions& questions() const { return e_.questions_; }
    Relay& relay() const { return e_.relay_; }
    ModerationState& state() const { return e_.state_; }
    RoomView& room() const { return e_.room_; }
    RoomOptions& options() const { return e_.options_; }
    ChatLines& chat() const { return e_.chat_; }
    ModerationHistory& history() const { return e_.history_; }
    BanPause& pause() const { return e_.pause_; }
    InterpreterState& interpreter_state() const { return e_.interpreter_state_; }
    ChatStyle& style() const { return e_.style_; }
    ChatOutput& chat_output() const { return e_.chat_output_; }
    RoomRequests& requests() const { return e_.requests_; }
    EjectQueue& eject_queue() const { return e_.eject_queue_; }
    EjectOutcomes& ejects() const { return e_.ejects_; }
    RoomInterpreter& interpreter() const { return e_.interpreter_; }
    Roster& roster() const { return e_.roster_; }
    JoinLeave& joins() const { return e_.joins_; }
    ChatCommands& commands() const { return e_.commands_; }
    FeatureSwitches& switches() const { return e_.switches_; }
    SettingsFile& settings() const { return e_.settings_; }
    OpEditor& op_editor() const { return e_.op_editor_; }
    ListEditors& list_editors() const { return e_.list_editors_; }
    ProxyFields& proxy_fields() const { return e_.proxy_fields_; }
    ChatPanel& chat_panel() const { return e_.chat_panel_; }
    ChatSettingsPanel& chat_settings_panel() const { return e_.chat_settings_panel_; }
    HistoryPanel& history_panel() const { return e_.history_panel_; }
    HistoryPanel& history_window_panel() const { return e_.history_window_panel_; }
    Guard& guard() const { return e_.guard_; }
    GuardPanel& guard_panel() const { return e_.guard_panel_; }

private:
    // Not owned: the Engine must outlive the probe and the references taken through it.
    Engine& e_;
};

inline EngineProbe probe(Engine& engine) { return EngineProbe(engine); }

}  // namespace tovi::test
