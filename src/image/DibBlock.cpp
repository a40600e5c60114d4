/*
 * Adds up the bytes a packed DIB's header claims and compares the sum with the block's size. Each
 * test makes the next read possible: four bytes for the size field, then the whole header, then
 * the masks behind it. Decoding and the header rules are InfoHeader's, row sizes PixelFormat's.
 */
#include "image/DibBlock.h"

#include "image/ByteOrder.h"
#include "image/InfoHeader.h"
#include "image/PixelFormat.h"

namespace {

constexpr std::uint32_t v5Header = 124;
constexpr std::uint32_t profileLinked = 0x4C494E4B, profileEmbedded = 0x4D424544; // 'LINK', 'MBED'

bool ProfileFits(const std::uint8_t* bytes, std::size_t size) {
    const std::uint32_t type = Le32(bytes + 56);
    if (type != profileLinked && type != profileEmbedded) return true;
    // In 64 bits the sum cannot wrap: offset 0xFFFFFFF0 plus 0x20 bytes would be 0x10 in 32.
    return std::uint64_t{Le32(bytes + 112)} + Le32(bytes + 116) <= size;
}

} // namespace

bool DibFitsItsBlock(const std::uint8_t* bytes, std::size_t size) {
    if (size < 4) return false;
    const std::uint32_t headerSize = Le32(bytes);
    if (!IsReadableHeaderSize(headerSize) || size < headerSize) return false;
    const TInfoHeader h = DecodeInfoHeader(bytes);
    if (!DescribesABitmap(h.Fields())) return false;

    const bool masksAfter = h.MasksAfter();
    if (masksAfter && size < std::uint64_t{headerSize} + 12) return false;
    if (h.BitFields() &&
        !MasksHaveEveryChannel(masksAfter ? DecodeMasks(bytes + headerSize) : h.Masks))
        return false;
    const std::uint64_t entrySize = h.Core() ? 3 : 4;
    if (h.RunLength() && h.SizeImage == 0) return false;
    // At 24 bits, a row 3 pixels wide counts 12 bytes, its 9 padded.
    const std::uint64_t pixels =
        h.RunLength() ? h.SizeImage : RowBytes(h.Width, h.BitCount) * std::uint64_t(h.Rows());
    if (headerSize == v5Header && !ProfileFits(bytes, size)) return false;
    return std::uint64_t{headerSize} + (masksAfter ? 12 : 0) +
               TableEntries(h.Fields()) * entrySize + pixels <=
           size;
}
