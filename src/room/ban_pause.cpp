/*
 * Runs two independent holds on ejects: starting one sets its flag and timer, and the tick that
 * reaches its limit clears both.
 */
#include "room/ban_pause.h"

#include "ports/ports.h"
#include "room/chat_lines.h"

namespace tovi {

namespace {
constexpr int kBackoffSeconds = 1500;  // 25 minutes
}  // namespace

void BanPause::start() {
    timers_.start(TimerId::ban);
    paused_ = true;
}

void BanPause::restart(int seconds) {
    // The count is zeroed here because start() leaves it alone.
    pause_seconds_ = seconds;
    elapsed_seconds_ = 0;
    start();
}

void BanPause::tick_pause() {
    ++elapsed_seconds_;
    // The length may shrink mid-pause: at 20 elapsed, a new length of 10 ends it next tick, since
    // 21 >= 10.
    if (elapsed_seconds_ >= pause_seconds_) {
        paused_ = false;
        timers_.stop(TimerId::ban);
        elapsed_seconds_ = 0;
    }
}

void BanPause::start_backoff() {
    backing_off_ = true;
    backoff_seconds_ = 0;
    timers_.start(TimerId::rated);
}

void BanPause::tick_backoff() {
    ++backoff_seconds_;
    if (backoff_seconds_ >= kBackoffSeconds) {
        backoff_seconds_ = 0;
        backing_off_ = false;
        timers_.stop(TimerId::rated);
        chat_.queue_chat_line("25mins passed, Tovi now re-enabled");
    }
}

void BanPause::end_backoff() {
    timers_.stop(TimerId::rated);
    backing_off_ = false;
}

}  // namespace tovi
