#pragma once

#include <ctime>
#include <string>

#include "ports/clock.h"

namespace tovi {

// The system's clock, in its local time zone.
class SystemClock : public Clock {
public:
    std::string now() override;

private:
    // Made once a second: the system looks up its time zone again for each call
    // of localtime (a file's status read), which a flood of rows would pay per row.
    std::time_t made_at_ = -1;
    std::string made_;
};

}  // namespace tovi
