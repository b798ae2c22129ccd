#pragma once

#include <string>

namespace tovi {

// The ban pause that every eject starts, and the rate-limit back-off; while either
// is on the engine sends no eject.
struct BanPause {
    bool banPaused = false;
    int int_ban_pause = 30;  // seconds; 30 at start-up, changed through txt_banpause
    int int_ban_p = 0;       // seconds elapsed in the current pause
    bool bl_rated = false;
    int int_rate_mins = 0;  // one-second ticks elapsed in the back-off
    // The "Ban Pause" field: its text may differ from the length in force until the
    // operator next leaves the field.
    std::string txt_banpause = "30";

    // The pause remaining, as Label8 shows it.
    std::string Label8() const {
        return int_ban_p != 0 ? std::to_string(int_ban_pause - int_ban_p) : "0";
    }
    int seconds_left() const { return int_ban_pause - int_ban_p; }
};

}  // namespace tovi
