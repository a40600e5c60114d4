/*
 * Makes pictures whose stored pixel values are known, so that tests can check code that works on
 * raw bits. A format goes to PaintValuesFor, which sorts stored values into those that read as the
 * margin colour and those that do not; RandomImage paints a mix of the values it is given, and
 * Colors reads a picture back as colours. ReferenceValue ties the parts together: the tables with
 * a doubled entry and the paint values both start from it, so a change there moves both.
 */
#include "TestImages.h"

#include "image/BlockMatch.h"
#include "image/PixelCodec.h"
#include "image/RawPixel.h"

TPixelFormat IndexedFormat(int bitCount, std::vector<ColorValue> colors) {
    TPixelFormat format;
    format.BitCount = bitCount;
    for (const ColorValue c : colors)
        format.ColorTable.push_back({BlueOf(c), GreenOf(c), RedOf(c), 0});
    return format;
}

namespace {

// Margins of indexed pictures use a value whose bits read differently from
// either end, so that a pixel order mixed up inside a byte shows.
std::uint32_t ReferenceValue(int bitCount) {
    switch (bitCount) {
    case 1:
        return 1;
    case 4:
        return 0xD;
    default:
        return 0xB1;
    }
}

TPixelFormat DirectFormat(int bitCount, TColorMasks masks = {}) {
    TPixelFormat format;
    format.BitCount = bitCount;
    // Without masks the compression keeps its default and the bit count alone sets the layout.
    if (masks.Red | masks.Green | masks.Blue) {
        format.Compression = TCompression::BitFields;
        format.Masks = masks;
    }
    return format;
}

} // namespace

std::vector<TNamedFormat> EveryPixelFormat() {
    const ColorValue white = clWhite, red = RgbColor(255, 0, 0), blue = RgbColor(0, 0, 255);
    std::vector<ColorValue> colors16;
    for (int i = 0; i < 16; ++i)
        colors16.push_back(RgbColor(uint8_t(i * 16), uint8_t(255 - i * 16), 7));
    std::vector<ColorValue> colors256;
    for (int i = 0; i < 256; ++i)
        colors256.push_back(RgbColor(uint8_t(i), uint8_t(i / 2), uint8_t(255 - i)));
    // Tables with a second entry of the first entry's colour.
    std::vector<ColorValue> colors16Twice = colors16, colors256Twice = colors256;
    // Value 13 (0xD) reads as red 208, green 47, blue 7, and now entry 9 does too; in the 8-bit
    // table entry 200 repeats entry 177 (0xB1).
    colors16Twice[9] = colors16[ReferenceValue(4)];
    colors256Twice[200] = colors256[ReferenceValue(8)];
    // The order counts: a test in BitmapTest.cpp takes element 5 and expects 8 bits. The names
    // become part of test names, so they must be unique and hold just letters, digits or
    // underscores.
    return {
        {"Pal1", IndexedFormat(1, {red, blue})},
        {"Pal1SameColour", IndexedFormat(1, {white, white})},
        {"Pal4", IndexedFormat(4, colors16)},
        {"Pal4Twice", IndexedFormat(4, colors16Twice)},
        {"Pal4Short", IndexedFormat(4, {white, red, white})},
        {"Pal8", IndexedFormat(8, colors256)},
        {"Pal8Twice", IndexedFormat(8, colors256Twice)},
        {"Rgb16", DirectFormat(16)},
        {"BitFields565", DirectFormat(16, {0xF800, 0x07E0, 0x001F})},
        {"Rgb24", DirectFormat(24)},
        {"Rgb24Cream", DirectFormat(24), RgbColor(250, 244, 228)},
        {"Rgb32", DirectFormat(32)},
        {"BitFields10", DirectFormat(32, {0x3FF00000, 0x000FFC00, 0x000003FF})},
    };
}

void SetRaw(TBitmap& image, int x, int y, std::uint32_t raw) {
    WriteRawPixel(image.MutableScanLine(y), x, image.Format().BitCount, raw);
}

std::uint32_t RawAt(const TBitmap& image, int x, int y) {
    return ReadRawPixel(image.ScanLine(y), x, image.Format().BitCount);
}

TBitmap RandomImage(const TPixelFormat& format, int width, int height,
                    const std::vector<std::uint32_t>& values, std::mt19937& random) {
    TBitmap image(format, width, height);
    // The list of values must not be empty, or size() - 1 wraps to the largest size_t.
    std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) SetRaw(image, x, y, values[pick(random)]);
    return image;
}

TPaintValues PaintValuesFor(const TPixelFormat& format, ColorValue margin) {
    const TPixelCodec codec(format);
    const std::uint32_t valueCount = format.Indexed() ? 1u << format.BitCount : 0;
    TPaintValues paint;
    if (valueCount) {
        // Every value of the reference value's colour joins it.
        const ColorValue reference = codec.ColorOf(ReferenceValue(format.BitCount));
        // Runs over what the bits can hold, not over the table's length: Pal4Short has 3 entries,
        // yet values 3 to 15 are sorted too. With Pal1SameColour both values land in Reference and
        // Others stays empty.
        for (std::uint32_t v = 0; v < valueCount; ++v)
            (codec.ColorOf(v) == reference ? paint.Reference : paint.Others).push_back(v);
        return paint;
    }
    // Direct formats: the margin colour, and the same with bits that do not
    // count set or cleared (the top byte of 32 bits, the spare bit of 5-5-5,
    // the low bits of 10-bit fields), against a few colours.
    const std::uint32_t reference = codec.RawOf(margin);
    // Shifting a 32-bit 1 by 32 is undefined, hence the separate case for 32 bits.
    const std::uint32_t ignored =
        ~codec.SignificantBits() &
        (format.BitCount == 32 ? 0xFFFFFFFFu : (1u << format.BitCount) - 1);
    paint.Reference = {reference, reference | ignored, reference & ~(ignored & 0x5555'5555u)};
    // v & -v keeps the lowest set bit, as 0xF8 gives 0x08. Flipping it in the reference gives a
    // value that differs in a single bit that still counts.
    const std::uint32_t lowestSignificant =
        codec.SignificantBits() & (0u - codec.SignificantBits());
    paint.Others = {codec.RawOf(clBlack), codec.RawOf(RgbColor(255, 0, 0)),
                    codec.RawOf(RgbColor(0, 255, 255)), reference ^ lowestSignificant};
    return paint;
}

int SearchBlockBytes(TVectorPath path, const TPixelFormat& format, const TPaintValues& paint) {
    const TPixelCodec codec(format);
    return BlockBytes(path,
                      PatternPhases(format.BitCount, paint.Reference[0], codec.SignificantBits()));
}

std::vector<ColorValue> Colors(const TBitmap& image) {
    std::vector<ColorValue> colors;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) colors.push_back(image.Pixel(x, y));
    return colors;
}
