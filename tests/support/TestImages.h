// Pictures and pixel formats for the tests and benchmarks.
#pragma once

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "image/Bitmap.h"
#include "image/VectorPath.h"

struct TNamedFormat {
    std::string Name;
    TPixelFormat Format;
    // The margins' colour where a direct format's pictures are painted.
    ColorValue Margin = clWhite;
};
// How test names and failures show a format.
inline void PrintTo(const TNamedFormat& format, std::ostream* out) {
    *out << format.Name;
}

// One format of every kind the program handles: each bit count, 16 bits as
// 5-5-5 and as 5-6-5 bit fields, 32 bits plain and with 10-bit fields, 24
// bits with margins of a grey and of a colour whose bytes differ, and colour
// tables with one entry of the margin colour and with two.
std::vector<TNamedFormat> EveryPixelFormat();

TPixelFormat IndexedFormat(int bitCount, std::vector<ColorValue> colors);

// An image of the format whose stored values are drawn from the values given.
TBitmap RandomImage(const TPixelFormat& format, int width, int height,
                    const std::vector<std::uint32_t>& values, std::mt19937& random);

// Stored values of the format to draw pictures with: those that read as the
// margin colour (several where the format has several), and others. The
// margin colour of a direct format is `margin`; a colour table's is that of
// its entry ReferenceValue.
struct TPaintValues {
    std::vector<std::uint32_t> Reference; // all read as one colour
    std::vector<std::uint32_t> Others;    // each reads as another colour
};
TPaintValues PaintValuesFor(const TPixelFormat& format, ColorValue margin = clWhite);

// The bytes of a block of the path's search that a match for the paint's
// margin colour takes (its pattern's phases decide it).
int SearchBlockBytes(TVectorPath path, const TPixelFormat& format, const TPaintValues& paint);

// Sets the stored value of one pixel.
void SetRaw(TBitmap& image, int x, int y, std::uint32_t raw);
std::uint32_t RawAt(const TBitmap& image, int x, int y);

// Every pixel's colour, row by row.
std::vector<ColorValue> Colors(const TBitmap& image);
