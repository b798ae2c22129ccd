#pragma once

#include <string>

namespace tovi {

// The wall clock as the operator's computer shows it.
class Clock {
public:
    virtual ~Clock() = default;
    // The local time now, to the second: "YYYY-MM-DD HH:MM:SS".
    virtual std::string now() = 0;
    // The local day now: "YYYY-MM-DD".
    std::string today() { return now().substr(0, 10); }
};

}  // namespace tovi
