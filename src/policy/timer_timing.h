#pragma once

#include "ports/ports.h"

namespace tovi {

// How a timer's ticks follow one another.
enum class Pace {
    once,    // one tick, an interval after the start
    steady,  // ticks at whole intervals from the start: n ticks take n intervals
    spaced,  // each tick a whole interval after the last one was handled, never sooner
};

struct TimerTiming {
    int interval_ms;
    Pace pace;
};

// Each timer's interval and pace, as the shell's timers and the tests' fake clock run them.
TimerTiming timer_timing(TimerId id);

}  // namespace tovi
