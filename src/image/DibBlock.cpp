/*
 * Adds up what a packed bitmap's header claims and compares it with the block's real size.
 * DibFitsItsBlock picks the header kind by its first field, then refuses fields out of range
 * before it computes with them. The sums use 64 bits, so a huge claim comes out as too large
 * instead of wrapping to a small number.
 */
#include "image/DibBlock.h"

#include <limits>

#include "image/ByteOrder.h"
#include "image/PixelFormat.h"

namespace {

constexpr std::uint32_t coreHeader = 12, infoHeader = 40, v5Header = 124;
constexpr std::uint32_t rgb = 0, rle8 = 1, rle4 = 2, bitFields = 3;
constexpr std::uint32_t profileLinked = 0x4C494E4B, profileEmbedded = 0x4D424544; // 'LINK', 'MBED'

bool IsKnownHeaderSize(std::uint32_t size) {
    return size == infoHeader || size == 52 || size == 56 || size == 108 || size == v5Header;
}

// The core header: 16-bit sides, rows bottom-up, a table of 3-byte entries.
bool CoreFits(const std::uint8_t* bytes, std::size_t size) {
    // The fields below reach up to byte 11, so this has to come before them.
    if (size < coreHeader) return false;
    const std::uint32_t width = Le16(bytes + 4), height = Le16(bytes + 6);
    const std::uint32_t planes = Le16(bytes + 8), bitCount = Le16(bytes + 10);
    if (width == 0 || height == 0 || planes != 1 ||
        (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24))
        return false;
    const std::uint64_t table = bitCount <= 8 ? (std::uint64_t{1} << bitCount) * 3 : 0;
    // A 24-bit picture of 10 x 10 has rows of 32 bytes and needs 12 + 320 = 332 bytes.
    return coreHeader + table + RowBytes(width, int(bitCount)) * height <= size;
}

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

// The colour table's entries: the header's count, else the depth's full
// table; more than the depth has, or than 256, is no table a bitmap has.
bool TableEntries(std::uint32_t bitCount, std::uint32_t used, std::uint64_t& entries) {
    // At 4 bits a count of 0 gives 16 entries and a count of 20 is refused. Above 8 bits a count
    // of 0 means no table.
    const std::uint64_t full = bitCount <= 8 ? std::uint64_t{1} << bitCount : 256;
    entries = used != 0 ? used : bitCount <= 8 ? full : 0;
    return entries <= full;
}

// Reads up to byte 119, so it may be called only for a 124-byte header that lies wholly in the
// block.
bool ProfileFits(const std::uint8_t* bytes, std::size_t size) {
    const std::uint32_t type = Le32(bytes + 56);
    if (type != profileLinked && type != profileEmbedded) return true;
    // The profile's offset, counted from the header's start, and its length are added in 64 bits,
    // as two 32-bit values could wrap.
    return std::uint64_t{Le32(bytes + 112)} + Le32(bytes + 116) <= size;
}

} // namespace

bool DibFitsItsBlock(const std::uint8_t* bytes, std::size_t size) {
    if (size < 4) return false;
    const std::uint32_t headerSize = Le32(bytes);
    if (headerSize == coreHeader) return CoreFits(bytes, size);
    if (!IsKnownHeaderSize(headerSize) || size < headerSize) return false;
    const std::int32_t width = LeInt32(bytes + 4), height = LeInt32(bytes + 8);
    const std::uint32_t planes = Le16(bytes + 12), bitCount = Le16(bytes + 14);
    const std::uint32_t compression = Le32(bytes + 16), imageSize = Le32(bytes + 20);
    const bool topDown = height < 0;
    if (width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min() ||
        planes != 1 || !IsKnownLayout(bitCount, compression, topDown))
        return false;
    std::uint64_t entries = 0;
    if (!TableEntries(bitCount, Le32(bytes + 32), entries)) return false;
    // Longer headers hold the masks inside, so only the 40-byte one has them as a separate part.
    const std::uint64_t masks = compression == bitFields && headerSize == infoHeader ? 12 : 0;
    const std::uint64_t rows = topDown ? -std::int64_t{height} : height;
    const bool runLength = compression == rle8 || compression == rle4;
    // The length of run-length rows cannot be worked out from the sides, so without a byte count
    // there is nothing to check.
    if (runLength && imageSize == 0) return false;
    const std::uint64_t pixels = runLength ? imageSize : RowBytes(width, int(bitCount)) * rows;
    if (headerSize == v5Header && !ProfileFits(bytes, size)) return false;
    // An 8-bit picture of 100 x 50 with a 40-byte header and a full table needs 40 + 1024 + 5000 =
    // 6064 bytes. A larger block is accepted.
    return headerSize + masks + entries * 4 + pixels <= size;
}
