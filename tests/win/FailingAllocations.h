// Allocations that fail on purpose: operator new of the test program, which
// can be told to fail on this thread once a number of allocations have been
// made, as it would when memory runs out. new (std::nothrow) gives null then.
#pragma once

#include <exception>
#include <functional>

// While the object lives, this thread's next `count` allocations succeed and
// every one after them fails.
class TAllocationLimit {
public:
    explicit TAllocationLimit(long count);
    ~TAllocationLimit();
    TAllocationLimit(const TAllocationLimit&) = delete;
    TAllocationLimit& operator=(const TAllocationLimit&) = delete;

private:
    long FSaved;
};

// Lifts any limit for the lifetime of the object (for the tests' own
// bookkeeping in the middle of an action that runs under a limit).
class TUnlimitedAllocations {
public:
    TUnlimitedAllocations();
    ~TUnlimitedAllocations();
    TUnlimitedAllocations(const TUnlimitedAllocations&) = delete;
    TUnlimitedAllocations& operator=(const TUnlimitedAllocations&) = delete;

private:
    long FSaved;
};

// Whether this thread's allocations fail now, the limit reached.
bool AllocationsFailing();

// Runs action with a limit of 0 allocations, then 1, 2 and so on, until a
// run raises nothing. After each run that raised, calls failed with what it
// raised, the limit lifted. Returns the number of runs that raised.
int FailEachAllocationInTurn(const std::function<void()>& action,
                             const std::function<void(std::exception_ptr)>& failed);

// Whether the error is one of running out of memory (std::bad_alloc or
// EOutOfMemory).
bool IsOutOfMemory(std::exception_ptr error);
