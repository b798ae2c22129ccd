/*
 * Replaces the program's global operator new and delete with malloc and free, adding each request
 * to two running totals. An AllocationCount notes the totals when built and reports their growth
 * since.
 */
#include "support/allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_calls{0};
std::atomic<std::size_t> g_bytes{0};

void* counted_allocation(std::size_t size) {
    g_calls.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(size, std::memory_order_relaxed);
    // malloc(0) may return null, which here would pass for a lack of memory, so a size of 0 asks
    // for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

// The plain forms; the array and nothrow forms of the standard library call these.
void* operator new(std::size_t size) { return counted_allocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace tovi::test {

AllocationCount::AllocationCount()
    : calls_at_start_(g_calls.load(std::memory_order_relaxed)),
      bytes_at_start_(g_bytes.load(std::memory_order_relaxed)) {}

std::size_t AllocationCount::calls() const {
    return g_calls.load(std::memory_order_relaxed) - calls_at_start_;
}

std::size_t AllocationCount::bytes() const {
    return g_bytes.load(std::memory_order_relaxed) - bytes_at_start_;
}

}  // namespace tovi::test
