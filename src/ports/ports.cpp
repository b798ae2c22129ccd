#include "ports/ports.h"

namespace tovi {

TimerTiming timer_timing(TimerId id) {
    switch (id) {
        case TimerId::chatsend:
            return {600, false};
        case TimerId::ban:
            return {1000, false};
        case TimerId::rated:
            return {1000, false};
        case TimerId::ban_check:
            return {1000, false};
        case TimerId::autoban:
            return {2, true};
        case TimerId::autoowner:
            return {1, true};
    }
    return {1000, false};
}

}  // namespace tovi
