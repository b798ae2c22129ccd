#include "engine/engine.h"

#include "version.h"

namespace tovi {

Engine::Engine(Link& link, Timers& timers, Dialogs& dialogs, Files& files, Clock& clock)
    : questions_(dialogs),
      relay_(link),
      history_(clock),
      pause_(timers, chat_),
      guard_({state_, chat_}),
      guard_panel_({guard_, chat_}),
      chat_output_(chat_, state_, style_, relay_),
      requests_(relay_, pause_),
      eject_queue_({pause_, state_, requests_}),
      ejects_({requests_, state_, chat_}),
      interpreter_({interpreter_state_, options_, pause_, state_, chat_, room_, requests_, *this}),
      roster_({state_, chat_, room_, questions_, *this}),
      joins_({state_, chat_, requests_, pause_, eject_queue_, options_, room_, timers}),
      commands_({state_, chat_, requests_, pause_, eject_queue_, room_, timers, guard_}),
      switches_({state_, chat_, options_, questions_, eject_queue_}),
      settings_({state_, switches_, options_, relay_, style_, pause_, chat_, questions_, guard_panel_,
                 files}),
      op_editor_({state_, chat_, questions_}),
      list_editors_({state_, chat_, questions_}),
      proxy_fields_({relay_, pause_, questions_}),
      chat_panel_({chat_, requests_, options_, room_, relay_, questions_}),
      chat_settings_panel_({options_, chat_, style_}),
      history_panel_({history_, questions_, files}),
      history_window_panel_({history_, questions_, files}),
      panels_{op_editor_,  list_editors_,  proxy_fields_,         switches_,   settings_,
              chat_settings_panel_, chat_panel_, history_panel_, history_window_panel_,
              guard_panel_},
      timers_(timers) {
    relay_.set_listener(this);
    interpreter_.set_eject_events(ejects_);
    ejects_.set_events(history_);
    eject_queue_.set_events(history_);
    state_.set_time_ban_events(&kept_time_bans_);
    joins_.set_events(history_);
    joins_.set_people(*this);
    guard_.set_outlet(*this);
    guard_.set_events(history_);
    commands_.set_events(history_);
    op_editor_.set_events(history_);
    list_editors_.set_events(history_);
    relay_.framer_2a().set_interpreter(&interpreter_);
}

void Engine::start(std::vector<std::string> screen_fonts, std::string program_folder) {
    state_.set_engine_enabled(true);
    caption_ = std::string("Tovi 2.0 Build: ") + version::text;
    style_.set_fonts(std::move(screen_fonts));
    style_.choose_colour(0);
    pause_.set_length(30);
    history_panel_.set_folder(program_folder);
    history_window_panel_.set_folder(program_folder);
    settings_.set_program_folder(std::move(program_folder));
    timers_.start(TimerId::chatsend);
    timers_.start(TimerId::ban_check);
    relay_.start();
    // What closing the window compares with until the first save or load.
    settings_.keep_as_unchanged();
}

void Engine::set_history_store(HistoryStore* store) {
    history_.set_store(store);
    kept_time_bans_.restore(store, state_);
    kept_strikes_.restore(store, guard_);
}

void Engine::tick(TimerId id) {
    switch (id) {
        case TimerId::chatsend:
            chat_output_.tick();
            break;
        case TimerId::ban:
            pause_.tick_pause();
            eject_queue_.send_next();
            break;
        case TimerId::rated:
            pause_.tick_backoff();
            eject_queue_.send_next();
            break;
        case TimerId::ban_check:
            joins_.tick_ban_check();
            // The guard's clock: whole seconds of this steady one-second timer.
            guard_.tick_second();
            kept_strikes_.tick(guard_.now(), guard_.ledger().with_points() > 0);
            break;
        case TimerId::autoban:
            timers_.stop(id);
            joins_.tick_autoban();
            break;
        case TimerId::autoowner:
            timers_.stop(id);
            joins_.tick_autoowner();
            break;
    }
}

void Engine::client_accepted() {
    pause_.end_backoff();
    state_.set_auto_ban_name({});
    eject_queue_.clear();
    guard_.forget_room();
}

GuardOutlet::EjectOutcome Engine::guard_eject(std::string_view name, const PendingEject& eject,
                                              GuardRule rule) {
    const EjectPriority priority = rule == GuardRule::wave    ? EjectPriority::wave
                                   : rule == GuardRule::flood ? EjectPriority::flood
                                                              : EjectPriority::rule;
    switch (eject_queue_.request_eject(name, eject, priority)) {
        case EjectQueue::Outcome::sent:
            return EjectOutcome::sent;
        case EjectQueue::Outcome::queued:
        case EjectQueue::Outcome::already_waiting:
            return EjectOutcome::waiting;
        case EjectQueue::Outcome::let_go:
        case EjectQueue::Outcome::refused:
        case EjectQueue::Outcome::unsendable:
            break;
    }
    return EjectOutcome::let_go;
}

void Engine::guard_stopped() {
    eject_queue_.drop_asked_by("room guard", "the room guard was turned off");
}

void Engine::strikes_changed(std::string_view name, int points, std::int64_t last_hit) {
    kept_strikes_.changed(name, points, last_hit, guard_.now());
}

void Engine::bind_failed(const std::string& address, const std::string& port) {
    // A peer's close or error re-binds too: the same failure again is one box.
    questions_.tell(PeerBox::bind_failed,
                    "Error binding socket to " + address + ":" + port +
                        " You must set a new address in 'Proxy Settings'",
                    "Error", Icon::Error);
}

void Engine::handle_chat_line(const std::string& sender, const std::string& line) {
    commands_.handle_chat_line(sender, line);
}

void Engine::user_joined(std::string_view hex_name, bool complete, bool silent) {
    joins_.user_joined(hex_name, complete, silent);
}

void Engine::user_left(std::string_view hex_name) { joins_.user_left(hex_name); }

}  // namespace tovi
