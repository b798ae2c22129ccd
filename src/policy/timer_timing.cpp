#include "policy/timer_timing.h"

namespace tovi {

TimerTiming timer_timing(TimerId id) {
    switch (id) {
        case TimerId::chatsend:
            // The service limits how fast a room may be spoken to: a line said early
            // can trip that limit, so the 600 ms are a least gap, not an average.
            return {600, Pace::spaced};
        case TimerId::ban:
            return {1000, Pace::steady};
        case TimerId::rated:
            return {1000, Pace::steady};
        case TimerId::ban_check:
            return {1000, Pace::steady};
        case TimerId::autoban:
            return {2, Pace::once};
        case TimerId::autoowner:
            return {1, Pace::once};
    }
    return {1000, Pace::steady};
}

}  // namespace tovi
