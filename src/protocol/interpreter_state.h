#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tovi {

// The frame interpreter's state: it lives for the whole program and follows one
// room and one chat line at a time. A stream identifier is four hex digits, or
// none; a field cut short by a short frame equals no stream.
struct InterpreterState {
    std::optional<std::string> room_stream;
    std::optional<std::string> chat_stream;
    std::string chat_text;
    std::int64_t expected_chat_length = 0;  // in hex digits
    std::string event_name;
};

}  // namespace tovi
