#include "image/PixelStore.h"

#include <cstddef>
#include <limits>
#include <new>

#include "platform/Errors.h"

namespace {

std::size_t CheckedByteCount(std::uint64_t rowBytes, std::uint64_t rows) {
    constexpr auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max());
    if (rowBytes > limit || (rowBytes != 0 && rows > limit / rowBytes)) throw EOutOfMemory();
    return static_cast<std::size_t>(rowBytes * rows);
}

} // namespace

TPixelStore::TPixelStore(std::uint64_t rowBytes, std::uint64_t rows)
    : FStride(static_cast<std::size_t>(rowBytes)) {
    const std::size_t bytes = CheckedByteCount(rowBytes, rows + 1);
    // Left uninitialised: every user writes all of it, and untouched pages
    // of a huge picture cost nothing until then.
    FBytes.reset(new (std::nothrow) std::uint8_t[bytes]);
    if (!FBytes) throw EOutOfMemory();
}
