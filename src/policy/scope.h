#pragma once

#include <memory>
#include <vector>

namespace tovi {

// What an answer depends on: the life of the object whose flow goes on with it,
// a connection the question was about. While every part of the scope lasts, the answer goes on to
// its flow; once one has ended, the answer is dropped, and a box not shown yet is never shown (it
// would ask about nothing).
class Scope {
public:
    // Lasts while both last.
    friend Scope operator&(Scope a, const Scope& b) {
        a.parts_.insert(a.parts_.end(), b.parts_.begin(), b.parts_.end());
        return a;
    }
    bool alive() const;

private:
    // No part: the box's answer has nothing to go on to (a box that only tells).
    Scope() = default;
    friend class Lifetime;
    friend class Questions;
    std::vector<std::weak_ptr<const char>> parts_;
};

// What gives scopes. An object that a flow's answer calls back holds one, so that
// its scopes end with it; the relay renews its connection's as one begins or ends.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    Scope scope() const;
    // Ends every scope given so far; those given from now on are new ones.
    void renew() { token_ = std::make_shared<const char>('\0'); }

private:
    std::shared_ptr<const char> token_ = std::make_shared<const char>('\0');
};

}  // namespace tovi
