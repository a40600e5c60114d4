/*
 * Operator new takes each allocation out of a budget that one thread can have, and goes to malloc
 * only while some is left. TAllocationLimit sets the budget and TUnlimitedAllocations lifts it;
 * each keeps the earlier count and puts it back when destroyed, so they must end in reverse order
 * of their making. FailEachAllocationInTurn uses the limit to break an action at each of its
 * allocations.
 */
#include "FailingAllocations.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "base/Errors.h"

namespace {

// Allocations left before they fail on the limited thread; below 0: no limit.
std::atomic<long> allocationsLeft{-1};
std::atomic<DWORD> limitedThread{0};

bool MayAllocate() {
    if (allocationsLeft.load() < 0 || GetCurrentThreadId() != limitedThread.load()) return true;
    if (allocationsLeft.load() == 0) return false;
    --allocationsLeft;
    return true;
}

long SetLimit(long count) {
    // The thread is set before the count, so a new limit does not fall on the thread limited
    // earlier.
    limitedThread = GetCurrentThreadId();
    return allocationsLeft.exchange(count);
}

} // namespace

// Every form of new in the program comes here (the standard library's
// nothrow and array forms call this one).
void* operator new(std::size_t size) {
    // malloc(0) may return null, which would read as a failure here, so an empty request asks for
    // one byte.
    void* memory = MayAllocate() ? std::malloc(size ? size : 1) : nullptr;
    if (!memory) throw std::bad_alloc();
    return memory;
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

bool AllocationsFailing() {
    return allocationsLeft.load() == 0 && GetCurrentThreadId() == limitedThread.load();
}

TAllocationLimit::TAllocationLimit(long count) : FSaved(SetLimit(count)) {}

TAllocationLimit::~TAllocationLimit() {
    allocationsLeft = FSaved;
}

TUnlimitedAllocations::TUnlimitedAllocations() : FSaved(allocationsLeft.exchange(-1)) {}

TUnlimitedAllocations::~TUnlimitedAllocations() {
    allocationsLeft = FSaved;
}

int FailEachAllocationInTurn(const std::function<void()>& action,
                             const std::function<void(std::exception_ptr)>& failed) {
    for (long count = 0;; ++count) {
        std::exception_ptr error;
        try {
            const TAllocationLimit limit(count);
            action();
        } catch (...) {
            error = std::current_exception();
        }
        // An action that makes three allocations and lets the errors out raises with limits 0, 1
        // and 2, passes with 3, and 3 is returned.
        if (!error) return static_cast<int>(count);
        failed(error);
    }
}

bool IsOutOfMemory(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return true;
    } catch (const EOutOfMemory&) {
        return true;
    } catch (...) {
        return false;
    }
}
