/*
 * Reads from a span at a position that Seek() clamps to its size, so the subtraction in Read()
 * cannot wrap below zero.
 */
#include "base/Streams.h"

#include <algorithm>
#include <cstring>

std::size_t TMemoryInputStream::Read(void* buffer, std::size_t count) {
    const std::size_t n = std::min(count, FBytes.size() - FPosition);
    if (n > 0) std::memcpy(buffer, FBytes.data() + FPosition, n);
    FPosition += n;
    return n;
}

void TMemoryInputStream::Seek(std::uint64_t position) {
    FPosition = static_cast<std::size_t>(std::min<std::uint64_t>(position, FBytes.size()));
}
