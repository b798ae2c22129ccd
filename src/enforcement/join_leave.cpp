#include "enforcement/join_leave.h"

namespace tovi {

std::string clean_name(std::string name) { return name; }
void JoinLeave::user_joined(std::string_view, bool, bool) {}
void JoinLeave::user_left(std::string_view) {}
void JoinLeave::tick_autoban() {}
void JoinLeave::tick_autoowner() {}
void JoinLeave::tick_ban_check() {}

}  // namespace tovi
