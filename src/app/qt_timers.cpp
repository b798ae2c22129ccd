#include "app/qt_timers.h"

namespace tovi {

QtTimers::QtTimers(std::function<void(TimerId)> on_tick, QObject* parent) : QObject(parent) {
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        const auto id = static_cast<TimerId>(i);
        const TimerTiming timing = timer_timing(id);
        QTimer& t = timers_[i];
        t.setInterval(timing.interval_ms);
        t.setSingleShot(timing.single_shot);
        // The one-shot timers only defer work to after the current event; the others
        // tick at whole seconds or 600 ms, where coarse timing saves wake-ups.
        t.setTimerType(timing.single_shot ? Qt::PreciseTimer : Qt::CoarseTimer);
        connect(&t, &QTimer::timeout, this, [on_tick, id] { on_tick(id); });
    }
}

void QtTimers::start(TimerId id) {
    QTimer& t = timers_[static_cast<std::size_t>(id)];
    if (!t.isActive()) t.start();
}

}  // namespace tovi
