/*
 * Works out what a format's fields imply: the masks that decide its channels, whether two formats
 * read pixel values alike, and the bytes a row takes.
 */
#include "image/PixelFormat.h"

TColorMasks TPixelFormat::EffectiveMasks() const {
    if (Compression == TCompression::BitFields) return Masks;
    if (BitCount == 16) return {0x7C00, 0x03E0, 0x001F};
    if (BitCount == 24 || BitCount == 32) return {0xFF0000, 0x00FF00, 0x0000FF};
    return {};
}

bool TPixelFormat::SamePixelMeaning(const TPixelFormat& other) const {
    if (BitCount != other.BitCount) return false;
    if (Indexed()) return ColorTable == other.ColorTable;
    // Compares the masks in effect, so BitFields with 0x7C00, 0x03E0 and 0x001F equals plain
    // 16-bit Rgb.
    return EffectiveMasks() == other.EffectiveMasks();
}

TPixelFormat DisplayPixelFormat() {
    TPixelFormat format;
    format.BitCount = 32;
    return format;
}

bool IsSupportedBitCount(int bitCount) {
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

std::uint64_t RowBytes(std::int64_t width, int bitCount) {
    const auto bits = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitCount);
    // Rounds up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, so 12 bytes here but 9 in
    // PackedRowBytes.
    return (bits + 31) / 32 * 4;
}

std::uint64_t PackedRowBytes(std::int64_t width, int bitCount) {
    return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitCount) + 7) / 8;
}
