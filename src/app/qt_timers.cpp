#include "app/qt_timers.h"

#include <algorithm>

namespace tovi {

namespace {

std::chrono::milliseconds interval_of(const TimerTiming& timing) {
    return std::chrono::milliseconds(timing.interval_ms);
}

}  // namespace

QtTimers::QtTimers(std::function<void(TimerId)> on_tick, QObject* parent)
    : QObject(parent), on_tick_(std::move(on_tick)) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const auto id = static_cast<TimerId>(i);
        Slot& s = slots_[i];
        s.timing = timer_timing(id);
        // One shot at a time, to the next deadline: precise, since a coarse timer
        // may fire 5 % early or late. An idle program still wakes only once a tick.
        s.timer.setSingleShot(true);
        s.timer.setTimerType(Qt::PreciseTimer);
        connect(&s.timer, &QTimer::timeout, this, [this, id] { fired(id); });
    }
}

void QtTimers::arm(Slot& s, Clock::time_point now) {
    // Whole milliseconds, rounded up, so the timer is not early by its own count; a
    // tick that comes early all the same is put off again (see fired).
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(s.due - now);
    s.timer.start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
}

void QtTimers::start(TimerId id) {
    Slot& s = slot(id);
    if (s.running) return;
    const auto now = Clock::now();
    s.running = true;
    s.awaiting_handled = false;
    s.due = now + interval_of(s.timing);
    arm(s, now);
}

void QtTimers::stop(TimerId id) {
    Slot& s = slot(id);
    s.running = false;
    s.awaiting_handled = false;
    s.timer.stop();
}

void QtTimers::fired(TimerId id) {
    Slot& s = slot(id);
    if (!s.running || s.awaiting_handled) return;
    const auto now = Clock::now();
    if (now < s.due) {
        arm(s, now);
        return;
    }
    switch (s.timing.pace) {
        case Pace::once:
            s.running = false;  // the tick may start it again
            break;
        case Pace::steady:
            s.due += interval_of(s.timing);
            // Ticks missed altogether (the machine was asleep) are not made up in a burst.
            if (s.due <= now) s.due = now + interval_of(s.timing);
            arm(s, now);
            break;
        case Pace::spaced:
            s.awaiting_handled = true;
            break;
    }
    on_tick_(id);
}

void QtTimers::handled(TimerId id) {
    Slot& s = slot(id);
    if (!s.running || !s.awaiting_handled) return;
    const auto now = Clock::now();
    s.awaiting_handled = false;
    s.due = now + interval_of(s.timing);
    arm(s, now);
}

}  // namespace tovi
