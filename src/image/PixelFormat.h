// How an image stores its pixels and what a bitmap file keeps about it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "image/ColorValue.h"

// One colour-table entry, in the order a bitmap file stores it.
struct TRgbQuad {
    std::uint8_t Blue = 0, Green = 0, Red = 0, Reserved = 0;
    friend bool operator==(const TRgbQuad&, const TRgbQuad&) = default;
};

enum class TCompression : std::uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

struct TColorMasks {
    std::uint32_t Red = 0, Green = 0, Blue = 0;
    friend bool operator==(const TColorMasks&, const TColorMasks&) = default;
};

struct TPixelFormat {
    // 1, 4, 8, 16, 24 or 32; 0 until the image first gets a format.
    int BitCount = 0;
    // Rgb or BitFields; the pixels in memory are never run-length coded.
    TCompression Compression = TCompression::Rgb;
    // Meaningful with BitFields (16 and 32 bits per pixel) only.
    TColorMasks Masks;
    // 8 bits or fewer: the colour table, indexed by the pixel value (missing
    // entries read black). Above 8 bits: the palette a file carried, kept for
    // writing and for the clipboard, never used to read a pixel.
    std::vector<TRgbQuad> ColorTable;
    std::int32_t XPelsPerMeter = 0;
    std::int32_t YPelsPerMeter = 0;
    std::uint32_t ClrImportant = 0;
    // The image came from a file with the 12-byte OS/2 core header and is
    // written back in that form.
    bool Os2Core = false;
    // The file stored its rows top-down.
    bool TopDown = false;

    bool Indexed() const { return BitCount > 0 && BitCount <= 8; }
    // The masks that decide each channel: the explicit ones for BitFields,
    // otherwise 5-5-5 for 16 bits and 8-8-8 for 24 and 32 bits.
    TColorMasks EffectiveMasks() const;
    // Same pixel values mean the same colours in both formats.
    bool SamePixelMeaning(const TPixelFormat& other) const;

    friend bool operator==(const TPixelFormat&, const TPixelFormat&) = default;
};

// The format of the display: what clipboard bitmaps and new images take.
TPixelFormat DisplayPixelFormat();

bool IsSupportedBitCount(int bitCount);

// Bytes of one stored row (padded to 4 bytes), in 64 bits so that no width
// can wrap it, also where size_t has 32 bits.
std::uint64_t RowBytes(std::int64_t width, int bitCount);
// Bytes that the pixels of one row occupy, without the padding.
std::uint64_t PackedRowBytes(std::int64_t width, int bitCount);
