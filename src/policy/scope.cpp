#include "policy/scope.h"

namespace tovi {

bool Scope::alive() const {
    for (const auto& part : parts_) {
        if (part.expired()) return false;
    }
    return true;
}

Scope Lifetime::scope() const {
    Scope s;
    s.parts_.push_back(token_);
    return s;
}

}  // namespace tovi
