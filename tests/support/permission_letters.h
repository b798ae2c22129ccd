#pragma once

// An op's twelve permissions as letters in OpPermission order (imm unimm op deop
// ban unban kick akw rkw tban abadd abremove): T withdrawn, F allowed.

#include <string>
#include <string_view>

#include "room/moderation_state.h"

namespace tovi::test {

inline PermissionFlags flags(std::string_view letters) {
    PermissionFlags f{};
    for (std::size_t i = 0; i < f.size() && i < letters.size(); ++i) f[i] = letters[i] == 'T';
    return f;
}

inline std::string letters(const PermissionFlags& f) {
    std::string out;
    for (bool w : f) out.push_back(w ? 'T' : 'F');
    return out;
}

}  // namespace tovi::test
