/*
 * Replaces the global operator new and delete so that allocations can be counted per thread. The
 * new forms go through two helpers, which raise a thread-local tally while at least one
 * AllocationCounter lives on that thread. Counters alive together share that tally, so
 * constructing or resetting one also clears what the others have counted.
 */
#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZEFINA_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ZEFINA_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef ZEFINA_COUNT_ALLOCATIONS
#define ZEFINA_COUNT_ALLOCATIONS 1
#endif

namespace {

// A depth, not a flag, so that counting goes on until the last of several nested counters is gone.
thread_local int tCounters = 0;
thread_local long tAllocations = 0;

}  // namespace

// The program's operator new. In a file of its own, so that the compiler never sees it paired with
// a delete it inlined elsewhere.
#if ZEFINA_COUNT_ALLOCATIONS
namespace {

void* countedAlloc(std::size_t size) {
    if (tCounters > 0) ++tAllocations;
    // malloc(0) may return null, which would look like exhausted memory, so an empty request takes
    // one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* countedAlignedAlloc(std::size_t size, std::align_val_t align) {
    if (tCounters > 0) ++tAllocations;
    const auto a = static_cast<std::size_t>(align);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at 64 become
    // 128.
    const std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return countedAlloc(size);
}
void* operator new[](std::size_t size) {
    return countedAlloc(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return countedAlignedAlloc(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return countedAlignedAlloc(size, a);
}
// free() takes memory from both malloc and aligned_alloc, so all the delete forms are alike.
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
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
#endif

AllocationCounter::AllocationCounter() {
    tAllocations = 0;
    ++tCounters;
}

// Must run on the thread that constructed the counter, as the depth is per thread.
AllocationCounter::~AllocationCounter() {
    --tCounters;
}

long AllocationCounter::count() const {
    return tAllocations;
}

void AllocationCounter::reset() {
    tAllocations = 0;
}

bool AllocationCounter::available() {
    return ZEFINA_COUNT_ALLOCATIONS != 0;
}
