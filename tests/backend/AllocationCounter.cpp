#include "tests/backend/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int> g_counters{0};
std::atomic<int> g_allocations{0};

}  // namespace

// The program's operator new, counting while a counter lives. In a file of its own, so that the
// compiler never sees it paired with a delete it inlined elsewhere. Not under the address
// sanitizer, whose own operators must stay in place.
#ifndef __SANITIZE_ADDRESS__
void* operator new(std::size_t n) {
    if (g_counters.load(std::memory_order_relaxed) > 0) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

AllocationCounter::AllocationCounter() {
    g_allocations = 0;
    ++g_counters;
}

AllocationCounter::~AllocationCounter() {
    --g_counters;
}

int AllocationCounter::count() const {
    return g_allocations.load();
}

bool AllocationCounter::available() {
#ifdef __SANITIZE_ADDRESS__
    return false;
#else
    return true;
#endif
}
