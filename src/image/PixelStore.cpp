#include "image/PixelStore.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "platform/Errors.h"

namespace {

// The whole size, checked before anything is allocated: the program is a
// 32-bit one, and a store it could never hold in its 4 GiB is refused
// before any band is taken (elsewhere, too, so that no build grinds
// through memory for a picture that cannot be).
void CheckTotal(std::uint64_t rowBytes, std::uint64_t rows) {
    constexpr std::uint64_t limit = TPixelStore::largestStore;
    if (rowBytes > limit || (rowBytes != 0 && rows > limit / rowBytes)) throw EOutOfMemory();
}

} // namespace

TPixelStore::TPixelStore(std::uint64_t rowBytes, std::uint64_t rows, std::size_t bandLimit)
    : FStride(static_cast<std::size_t>(rowBytes)) {
    CheckTotal(rowBytes, rows + 1);
    // Each band has room for its spare row; small pictures are one band.
    const std::size_t rowsFitting =
        FStride == 0 ? 2 : std::max<std::size_t>(bandLimit / FStride, 2);
    FRowsPerBand = static_cast<std::size_t>(std::min<std::uint64_t>(rowsFitting - 1, rows));
    if (FRowsPerBand == 0) FRowsPerBand = 1;
    const std::uint64_t bands = (rows + FRowsPerBand - 1) / FRowsPerBand;
    try {
        FBands.reserve(static_cast<std::size_t>(bands));
        FBandBytes.reserve(static_cast<std::size_t>(bands));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    for (std::uint64_t first = 0; first < rows; first += FRowsPerBand) {
        const std::size_t bandRows =
            static_cast<std::size_t>(std::min<std::uint64_t>(FRowsPerBand, rows - first));
        const std::size_t bytes = (bandRows + 1) * FStride;
        // Left uninitialised: every user writes all of it, and untouched
        // pages of a huge picture cost nothing until then.
        FBands.emplace_back(new (std::nothrow) std::uint8_t[std::max<std::size_t>(bytes, 1)]);
        if (!FBands.back()) throw EOutOfMemory();
        FBandBytes.push_back(bytes);
        FHeldBytes += bytes;
    }
}

void TPixelStore::Clear() {
    for (std::size_t i = 0; i < FBands.size(); ++i) std::memset(FBands[i].get(), 0, FBandBytes[i]);
}
