#include "image/DibBlock.h"

#include "image/ByteOrder.h"
#include "image/InfoHeader.h"
#include "image/PixelFormat.h"

namespace {

constexpr std::uint32_t coreHeader = 12, v5Header = 124;
constexpr std::uint32_t rle8 = 1, rle4 = 2, bitFields = 3;
constexpr std::uint32_t profileLinked = 0x4C494E4B, profileEmbedded = 0x4D424544; // 'LINK', 'MBED'

// The header's fields; the block holds the whole header.
TInfoHeaderFields FieldsOf(const std::uint8_t* bytes) {
    TInfoHeaderFields h;
    h.Size = Le32(bytes);
    if (h.Size == coreHeader) {
        h.Width = Le16(bytes + 4);
        h.Height = Le16(bytes + 6);
        h.Planes = Le16(bytes + 8);
        h.BitCount = Le16(bytes + 10);
        return h;
    }
    h.Width = LeInt32(bytes + 4);
    h.Height = LeInt32(bytes + 8);
    h.Planes = Le16(bytes + 12);
    h.BitCount = Le16(bytes + 14);
    h.Compression = Le32(bytes + 16);
    h.ColorsUsed = Le32(bytes + 32);
    return h;
}

bool ProfileFits(const std::uint8_t* bytes, std::size_t size) {
    const std::uint32_t type = Le32(bytes + 56);
    if (type != profileLinked && type != profileEmbedded) return true;
    return std::uint64_t{Le32(bytes + 112)} + Le32(bytes + 116) <= size;
}

} // namespace

bool DibFitsItsBlock(const std::uint8_t* bytes, std::size_t size) {
    if (size < 4) return false;
    const std::uint32_t headerSize = Le32(bytes);
    if (!IsReadableHeaderSize(headerSize) || size < headerSize) return false;
    const TInfoHeaderFields h = FieldsOf(bytes);
    if (!DescribesABitmap(h)) return false;

    const bool masksAfter = h.Compression == bitFields && !MasksInHeader(headerSize);
    if (h.Compression == bitFields) {
        const std::size_t at = masksAfter ? headerSize : 40;
        if (size < at + 12) return false;
        if (!MasksHaveEveryChannel({Le32(bytes + at), Le32(bytes + at + 4), Le32(bytes + at + 8)}))
            return false;
    }
    const std::uint64_t entrySize = headerSize == coreHeader ? 3 : 4;
    const std::uint64_t rows = h.Height < 0 ? -std::int64_t{h.Height} : h.Height;
    const bool runLength = h.Compression == rle8 || h.Compression == rle4;
    const std::uint32_t imageSize = headerSize == coreHeader ? 0 : Le32(bytes + 20);
    if (runLength && imageSize == 0) return false;
    const std::uint64_t pixels = runLength ? imageSize : RowBytes(h.Width, int(h.BitCount)) * rows;
    if (headerSize == v5Header && !ProfileFits(bytes, size)) return false;
    return std::uint64_t{headerSize} + (masksAfter ? 12 : 0) + TableEntries(h) * entrySize +
               pixels <=
           size;
}
