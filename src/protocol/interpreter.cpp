#include "protocol/interpreter.h"

namespace tovi {

bool RoomProtocol::interpret_frame(std::string_view, Direction) { return true; }
void RoomProtocol::tick_ban() {}
void RoomProtocol::tick_rated() {}
void RoomProtocol::end_backoff() {}

}  // namespace tovi
