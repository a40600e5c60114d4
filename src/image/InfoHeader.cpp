/*
 * Decodes a bitmap header and judges whether its fields make sense together. Decoding relies on
 * its caller: the size field must pass IsReadableHeaderSize and the bytes must be there before
 * DecodeInfoHeader runs, since it checks neither. The result goes through Fields to
 * DescribesABitmap, and only once that has accepted it do Rows and TableEntries give usable
 * counts.
 */
#include "image/InfoHeader.h"

#include <limits>

#include "image/ByteOrder.h"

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
    // The lowest height is refused because negating -2147483648 in Rows would overflow an int.
    return h.Height != std::numeric_limits<std::int32_t>::min() &&
           IsKnownLayout(h.BitCount, h.Compression, h.Height < 0) && h.ColorsUsed <= mostColours;
}

std::uint32_t TableEntries(const TInfoHeaderFields& h) {
    if (h.ColorsUsed != 0) return h.ColorsUsed;
    // With a count of 0, 4 bits give 1 << 4 = 16 entries and 24 bits give none.
    return h.BitCount <= 8 ? 1u << h.BitCount : 0;
}

bool MasksInHeader(std::uint32_t headerSize) {
    return headerSize >= firstHeaderWithMasks;
}

bool MasksHaveEveryChannel(const TColorMasks& masks) {
    return masks.Red != 0 && masks.Green != 0 && masks.Blue != 0;
}

bool TInfoHeader::Core() const {
    return Size == coreHeaderSize;
}

bool TInfoHeader::RunLength() const {
    return Compression == rle8 || Compression == rle4;
}

bool TInfoHeader::BitFields() const {
    return Compression == bitFields;
}

// A 40-byte header with compression 3 has its masks in the next 12 bytes; one of 52 bytes has them
// at offset 40.
bool TInfoHeader::MasksAfter() const {
    return BitFields() && !MasksInHeader(Size);
}

int TInfoHeader::Rows() const {
    return Height < 0 ? -Height : Height;
}

TInfoHeaderFields TInfoHeader::Fields() const {
    return {Size, Width, Height, Planes, BitCount, Compression, ClrUsed};
}

TInfoHeader DecodeInfoHeader(const std::uint8_t* bytes) {
    TInfoHeader h;
    h.Size = Le32(bytes);
    if (h.Size == coreHeaderSize) {
        // The sides are unsigned 16-bit values: 0xFFFF is a width of 65535, so a decoded core
        // header is never top-down.
        h.Width = Le16(bytes + 4);
        h.Height = Le16(bytes + 6);
        h.Planes = Le16(bytes + 8);
        h.BitCount = Le16(bytes + 10);
        // Leaves here because a core header may end the readable bytes at 12; the fields left at 0
        // then read as uncompressed with no colour count.
        return h;
    }
    h.Width = LeInt32(bytes + 4);
    h.Height = LeInt32(bytes + 8);
    h.Planes = Le16(bytes + 12);
    h.BitCount = Le16(bytes + 14);
    h.Compression = Le32(bytes + 16);
    h.SizeImage = Le32(bytes + 20);
    h.XPelsPerMeter = LeInt32(bytes + 24);
    h.YPelsPerMeter = LeInt32(bytes + 28);
    h.ClrUsed = Le32(bytes + 32);
    h.ClrImportant = Le32(bytes + 36);
    if (MasksInHeader(h.Size)) h.Masks = DecodeMasks(bytes + infoHeaderSize);
    return h;
}

TColorMasks DecodeMasks(const std::uint8_t* bytes) {
    return {Le32(bytes), Le32(bytes + 4), Le32(bytes + 8)};
}
