#include "core/engine.h"

#include "core/version.h"

namespace tovi {

Engine::Engine(Link& link, Timers& timers, Dialogs& dialogs)
    : relay(link, dialogs), link_(link), timers_(timers), dialogs_(dialogs) {
    relay.set_listener(this);
}

void Engine::start(std::vector<std::string> screen_fonts) {
    toviEnabled = true;
    caption = std::string("Tovi 2.0 Build: ") + version::text;
    style.set_fonts(std::move(screen_fonts));
    style.colour_index = 0;
    int_ban_pause = 30;
    timers_.start(TimerId::chatsend);
    timers_.start(TimerId::ban_check);
    relay.start();
}

void Engine::tick(TimerId id) {
    const TimerSpec spec = timer_spec(id);
    if (spec.single_shot) timers_.stop(id);
}

void Engine::client_accepted() {}

}  // namespace tovi
