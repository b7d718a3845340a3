#pragma once

// Counts the C++ allocations (operator new) made on the calling thread while one of these lives:
// a frame in which nothing changes must not touch the heap. Drivers' own C allocations are not
// seen, only ours and the standard library's. A program that links this replaces the global
// operator new; under a sanitizer, which owns operator new, nothing is counted.
class AllocationCounter {
  public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    long count() const;
    void reset();
    // False in builds whose allocator cannot be replaced.
    static bool available();
};
