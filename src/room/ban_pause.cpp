#include "room/ban_pause.h"

#include "ports/ports.h"
#include "room/chat_lines.h"

namespace tovi {

namespace {
constexpr int kBackoffSeconds = 1500;  // 25 minutes
}  // namespace

void BanPause::start() {
    timers_.start(TimerId::ban);
    paused = true;
}

void BanPause::restart(int seconds) {
    pause_seconds = seconds;
    elapsed_seconds = 0;
    start();
}

void BanPause::tick_pause() {
    ++elapsed_seconds;
    if (elapsed_seconds >= pause_seconds) {
        paused = false;
        timers_.stop(TimerId::ban);
        elapsed_seconds = 0;
    }
}

void BanPause::start_backoff() {
    backing_off = true;
    backoff_seconds = 0;
    timers_.start(TimerId::rated);
}

void BanPause::tick_backoff() {
    ++backoff_seconds;
    if (backoff_seconds >= kBackoffSeconds) {
        backoff_seconds = 0;
        backing_off = false;
        timers_.stop(TimerId::rated);
        chat_.queue_chat_line("25mins passed, Tovi now re-enabled");
    }
}

void BanPause::end_backoff() {
    timers_.stop(TimerId::rated);
    backing_off = false;
}

}  // namespace tovi
