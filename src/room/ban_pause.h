#pragma once

#include <string>
#include <utility>

namespace tovi {

class ChatLines;
class Timers;

// The ban pause that every eject starts, and the rate-limit back-off; while either
// is on no eject is sent. Both run on their own one-second timers (tmr_ban,
// tmr_rated), which only this class starts and stops.
class BanPause {
public:
    BanPause(Timers& timers, ChatLines& chat) : timers_(timers), chat_(chat) {}

    // Every eject starts the pause; a running one goes on where it stands.
    void start();
    // A pause of a new length, from its beginning.
    void restart(int seconds);
    // Tick of tmr_ban: the pause counts up and ends after pause_seconds ticks.
    void tick_pause();

    // The service said too many requests: no eject for 25 minutes.
    void start_backoff();
    // Tick of tmr_rated: the back-off ends after 1500 ticks, and the room hears so.
    void tick_backoff();
    // A new client connection ends the back-off without a word.
    void end_backoff();

    // The length of the next pause; one already running keeps counting to the new length.
    void set_length(int seconds) { pause_seconds_ = seconds; }
    // The "Ban Pause" field's text, taken as the length only when the operator leaves it.
    void set_field_text(std::string text) { field_text_ = std::move(text); }

    bool paused() const { return paused_; }
    int pause_seconds() const { return pause_seconds_; }
    int elapsed_seconds() const { return elapsed_seconds_; }
    bool backing_off() const { return backing_off_; }
    int backoff_seconds() const { return backoff_seconds_; }
    const std::string& field_text() const { return field_text_; }

    // Whether an eject must wait.
    bool holds_ejects() const { return paused_ || backing_off_; }
    int seconds_left() const { return pause_seconds_ - elapsed_seconds_; }

private:
    bool paused_ = false;       // banPaused
    int pause_seconds_ = 30;    // int_ban_pause: the length; 30 at start-up, set through the field
    int elapsed_seconds_ = 0;   // int_ban_p: seconds elapsed in the current pause
    bool backing_off_ = false;  // bl_rated
    int backoff_seconds_ = 0;   // int_rate_mins: seconds elapsed in the back-off
    // The field's text may differ from the length in force until the operator next
    // leaves the field.
    std::string field_text_ = "30";  // txt_banpause

    Timers& timers_;
    ChatLines& chat_;
};

}  // namespace tovi
