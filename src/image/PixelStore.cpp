#include "image/PixelStore.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "base/Errors.h"

namespace {

// Checked before any band is allocated: a store larger than a 32-bit
// process can hold is refused at once, on every build, instead of after
// taking memory band by band.
void CheckTotal(std::uint64_t rowBytes, std::uint64_t rows) {
    constexpr std::uint64_t limit = TPixelStore::largestStore;
    if (rowBytes > limit || (rowBytes != 0 && rows > limit / rowBytes)) throw EOutOfMemory();
}

} // namespace

TPixelStore::TPixelStore(std::uint64_t rowBytes, std::uint64_t rows, std::size_t bandLimit)
    : FStride(static_cast<std::size_t>(rowBytes)) {
    CheckTotal(rowBytes, rows + 1);
    FRows = static_cast<std::size_t>(rows);
    // Each band has room for its spare row; small pictures are one band.
    const std::size_t rowsFitting =
        FStride == 0 ? 2 : std::max<std::size_t>(bandLimit / FStride, 2);
    FRowsPerBand = static_cast<std::size_t>(std::min<std::uint64_t>(rowsFitting - 1, rows));
    if (FRowsPerBand == 0) FRowsPerBand = 1;
    const std::uint64_t bands = (rows + FRowsPerBand - 1) / FRowsPerBand;
    try {
        FBands.reserve(static_cast<std::size_t>(bands));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    for (std::size_t band = 0; band < bands; ++band) {
        // Left uninitialised: every user writes all of it, and untouched
        // pages of a huge picture cost nothing until then.
        const std::size_t bytes = std::max<std::size_t>(BandBytes(band), 1);
        FBands.emplace_back(new (std::nothrow) std::uint8_t[bytes]);
        if (!FBands.back()) throw EOutOfMemory();
    }
}

std::size_t TPixelStore::BandBytes(std::size_t band) const {
    const std::size_t rows = std::min(FRowsPerBand, FRows - band * FRowsPerBand);
    return (rows + 1) * FStride;
}

void TPixelStore::Clear() {
    for (std::size_t band = 0; band < FBands.size(); ++band)
        std::memset(FBands[band].get(), 0, BandBytes(band));
}
