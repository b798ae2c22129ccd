#include "app/system/system_clock.h"

namespace tovi {

std::string SystemClock::now() {
    const std::time_t now = std::time(nullptr);
    if (now == made_at_) return made_;
    // One thread only, so the shared result of localtime is safe here.
    const std::tm* local = std::localtime(&now);
    if (!local) return {};
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
    made_at_ = now;
    made_.assign(text, n);
    return made_;
}

}  // namespace tovi
