#pragma once

// An op's permissions as letters in OpPermission order: the twelve of the op line
// (imm unimm op deop ban unban kick akw rkw tban abadd abremove), then after a "+"
// the room guard's four (warn strikes pardon shield). T withdrawn, F allowed.

#include <string>
#include <string_view>

#include "room/moderation_state.h"

namespace tovi::test {

inline PermissionFlags flags(std::string_view letters) {
    PermissionFlags f{};
    std::size_t i = 0;
    for (char c : letters) {
        if (c == '+' || i >= f.size()) continue;
        f[i++] = c == 'T';
    }
    return f;
}

// The twelve letters, and the guard's four after a "+" when any of them is withdrawn.
inline std::string letters(const PermissionFlags& f) {
    std::string out;
    bool guard = false;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (i == kOpLinePermissionCount) out.push_back('+');
        out.push_back(f[i] ? 'T' : 'F');
        guard = guard || (i >= kOpLinePermissionCount && f[i]);
    }
    if (!guard) out.resize(kOpLinePermissionCount);
    return out;
}

}  // namespace tovi::test
