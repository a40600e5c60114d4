/*
 * Fills part of a row with one stored value, using direct memory writes for 8 and 32 bits and
 * WriteRawPixel for the other sizes.
 */
#include "image/RawPixel.h"

void FillRawPixels(std::uint8_t* row, int x, int count, int bitCount, std::uint32_t raw) {
    if (bitCount == 8) {
        std::memset(row + x, static_cast<int>(raw & 0xFF), static_cast<std::size_t>(count));
        return;
    }
    if (bitCount == 32) {
        auto* p = row + 4 * static_cast<std::size_t>(x);
        for (int i = 0; i < count; ++i, p += 4) std::memcpy(p, &raw, 4);
        return;
    }
    for (int i = 0; i < count; ++i) WriteRawPixel(row, x + i, bitCount, raw);
}
