/*
 * Replaces the global operator new and delete with malloc and free, adding requested sizes to one
 * total that frees never lower, so two readings differ by bytes requested, not bytes still live.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> allocated{0};
}

std::size_t BytesAllocatedSoFar() {
    return allocated.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
    allocated.fetch_add(size, std::memory_order_relaxed);
    // malloc(0) may return null, which would throw here, so an empty request takes one byte but
    // counts as 0.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocated.fetch_add(size, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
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
