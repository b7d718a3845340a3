#pragma once

// Counts the test program's C++ allocations (operator new, any thread) while one of these lives.
// The drivers' own C allocations are not seen, only ours and the standard library's.
class AllocationCounter {
  public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    int count() const;
    // False in builds whose allocator cannot be replaced (the address sanitizer's).
    static bool available();
};
