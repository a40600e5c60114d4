#include "image/InfoHeader.h"

#include <limits>

namespace {

constexpr std::uint32_t coreHeaderSize = 12, infoHeaderSize = 40, os2SecondHeaderSize = 64,
                        firstHeaderWithMasks = 52, mostColours = 256;
constexpr std::uint32_t rgb = 0, rle8 = 1, rle4 = 2, bitFields = 3;

bool IsKnownLayout(std::uint32_t bitCount, std::uint32_t compression, bool topDown) {
    switch (compression) {
    case rgb:
        return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
               bitCount == 24 || bitCount == 32;
    case rle8:
        return bitCount == 8 && !topDown;
    case rle4:
        return bitCount == 4 && !topDown;
    case bitFields:
        return bitCount == 16 || bitCount == 32;
    default:
        return false;
    }
}

bool IsCoreDepth(std::uint32_t bitCount) {
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24;
}

} // namespace

bool IsReadableHeaderSize(std::uint32_t size) {
    return size == coreHeaderSize || (size >= infoHeaderSize && size != os2SecondHeaderSize);
}

bool DescribesABitmap(const TInfoHeaderFields& h) {
    if (!IsReadableHeaderSize(h.Size) || h.Planes != 1 || h.Width <= 0 || h.Height == 0)
        return false;
    if (h.Size == coreHeaderSize)
        return h.Height > 0 && h.Compression == rgb && h.ColorsUsed == 0 && IsCoreDepth(h.BitCount);
    return h.Height != std::numeric_limits<std::int32_t>::min() &&
           IsKnownLayout(h.BitCount, h.Compression, h.Height < 0) && h.ColorsUsed <= mostColours;
}

std::uint32_t TableEntries(const TInfoHeaderFields& h) {
    if (h.ColorsUsed != 0) return h.ColorsUsed;
    return h.BitCount <= 8 ? 1u << h.BitCount : 0;
}

bool MasksInHeader(std::uint32_t headerSize) {
    return headerSize >= firstHeaderWithMasks;
}

bool MasksHaveEveryChannel(const TColorMasks& masks) {
    return masks.Red != 0 && masks.Green != 0 && masks.Blue != 0;
}
