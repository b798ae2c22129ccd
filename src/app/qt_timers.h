#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <chrono>
#include <functional>

#include "policy/timer_timing.h"
#include "ports/ports.h"

namespace tovi {

// The core's timers on QTimer, each tick handed to the given function. Every tick
// is scheduled from a steady clock's deadline rather than left to a repeating
// QTimer, which may fire early and, where the system rounds its intervals, drifts:
// a steady timer's n ticks take n intervals however late each one comes, and a
// spaced timer never ticks sooner than an interval after its last tick was handled.
class QtTimers : public QObject, public Timers {
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;

    explicit QtTimers(std::function<void(TimerId)> on_tick, QObject* parent = nullptr);

    void start(TimerId id) override;
    void stop(TimerId id) override;
    bool is_running(TimerId id) const override { return slot(id).running; }

    // The core has handled a tick of the timer. The tick of a spaced timer may be
    // handled later than it fired (while a box is up); its next one is due a whole
    // interval from now.
    void handled(TimerId id);

private:
    struct Slot {
        QTimer timer;
        TimerTiming timing{};
        Clock::time_point due{};
        bool running = false;
        bool awaiting_handled = false;  // a spaced timer's tick is with the core
    };
    Slot& slot(TimerId id) { return slots_[static_cast<std::size_t>(id)]; }
    const Slot& slot(TimerId id) const { return slots_[static_cast<std::size_t>(id)]; }
    static void arm(Slot& s, Clock::time_point now);
    void fired(TimerId id);

    std::function<void(TimerId)> on_tick_;
    std::array<Slot, kTimerCount> slots_;
};

}  // namespace tovi
