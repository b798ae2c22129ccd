#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <functional>

#include "ports/ports.h"

namespace tovi {

// The core's timers on QTimer; each tick is handed to the given function.
class QtTimers : public QObject, public Timers {
    Q_OBJECT
public:
    explicit QtTimers(std::function<void(TimerId)> on_tick, QObject* parent = nullptr);

    void start(TimerId id) override;
    void stop(TimerId id) override { timers_[static_cast<std::size_t>(id)].stop(); }
    bool is_running(TimerId id) const override {
        return timers_[static_cast<std::size_t>(id)].isActive();
    }

private:
    std::array<QTimer, kTimerCount> timers_;
};

}  // namespace tovi
