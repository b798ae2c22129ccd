#pragma once

// What the program allocates, counted by the test binary's own operator new: for
// tests that show a cost by the work done (allocations, bytes copied) rather than
// by a clock, which a busy machine makes lie.

#include <cstddef>

namespace tovi::test {

// The allocations made on any thread from its construction on.
class AllocationCount {
public:
    AllocationCount();
    std::size_t calls() const;
    std::size_t bytes() const;

private:
    std::size_t calls_at_start_;
    std::size_t bytes_at_start_;
};

}  // namespace tovi::test
