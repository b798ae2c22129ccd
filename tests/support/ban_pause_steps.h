#pragma once

#include "room/ban_pause.h"

namespace tovi::test {

// Ticks of the ban timer, as tmr_ban gives them.
inline void pause_ticks(BanPause& pause, int seconds) {
    for (int i = 0; i < seconds; ++i) pause.tick_pause();
}

// An eject's pause that has stood for `seconds` so far.
inline void stand_paused(BanPause& pause, int seconds = 0) {
    pause.start();
    pause_ticks(pause, seconds);
}

// The pause runs to its end.
inline void run_out(BanPause& pause) {
    while (pause.paused()) pause.tick_pause();
}

}  // namespace tovi::test
