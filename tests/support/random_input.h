#pragma once

// Random input for the tests that stir the core with it, from a generator the
// test seeds, so that a failure is the same on every run of its seed.

#include <cstddef>
#include <random>
#include <string>

namespace tovi::test {

// A number below n (n > 0).
template <class Random>
std::size_t pick(Random& random, std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
}

// n bytes of any value.
template <class Random>
std::string random_bytes(Random& random, std::size_t n) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(byte(random));
    return out;
}

}  // namespace tovi::test
