#include "engine/engine.h"

#include "version.h"

namespace tovi {

Engine::Engine(Link& link, Timers& timers, Dialogs& dialogs)
    : questions(dialogs),
      relay(link, questions),
      pause(timers, chat),
      chat_output(chat, state, style, relay),
      requests(relay, pause),
      ejects({requests, state, chat}),
      protocol({interpreter, options, pause, state, chat, room, requests, *this}),
      roster({state, chat, room, questions, *this}),
      joins({state, chat, requests, pause, options, room, timers}),
      commands({state, chat, requests, pause, room, timers}),
      switches({state, chat, options, questions}),
      settings({state, switches, options, relay, style, pause, joins, chat, questions}),
      op_editor({state, chat, questions}),
      list_editors({state, chat, questions}),
      proxy_fields({relay, pause, questions}),
      chat_panel({chat, requests, options, relay, questions}),
      history_panel({history, questions, settings.program_folder}),
      timers_(timers) {
    relay.set_listener(this);
    protocol.set_eject_events(ejects);
    ejects.set_events(history);
    joins.set_events(history);
    commands.set_events(history);
    op_editor.set_events(history);
    list_editors.set_events(history);
    relay.framer_2a().set_interpreter(&protocol);
}

void Engine::start(std::vector<std::string> screen_fonts, std::string program_folder) {
    state.engine_enabled = true;
    caption = std::string("Tovi 2.0 Build: ") + version::text;
    style.set_fonts(std::move(screen_fonts));
    style.colour_index = 0;
    pause.pause_seconds = 30;
    settings.program_folder = std::move(program_folder);
    timers_.start(TimerId::chatsend);
    timers_.start(TimerId::ban_check);
    relay.start();
    // What closing the window compares with until the first save or load.
    settings.keep_as_unchanged();
}

void Engine::tick(TimerId id) {
    switch (id) {
        case TimerId::chatsend:
            chat_output.tick();
            break;
        case TimerId::ban:
            pause.tick_pause();
            break;
        case TimerId::rated:
            pause.tick_backoff();
            break;
        case TimerId::ban_check:
            joins.tick_ban_check();
            break;
        case TimerId::autoban:
            timers_.stop(id);
            joins.tick_autoban();
            break;
        case TimerId::autoowner:
            timers_.stop(id);
            joins.tick_autoowner();
            break;
    }
}

void Engine::client_accepted() {
    pause.end_backoff();
    state.auto_ban_name.clear();
}

void Engine::handle_chat_line(const std::string& sender, const std::string& line) {
    commands.handle_chat_line(sender, line);
}

void Engine::user_joined(std::string_view hex_name, bool complete, bool silent) {
    joins.user_joined(hex_name, complete, silent);
}

void Engine::user_left(std::string_view hex_name) { joins.user_left(hex_name); }

}  // namespace tovi
