/*
 * Checks the step between a pixel's stored value and its colour, and the reading and writing of
 * stored values within a row of bytes. A TPixelCodec is built for one format; ColorOf turns a
 * stored value into a colour and RawOf finds a stored value for a colour. WithMasks and Plain make
 * the formats for the cases with and without channel masks of their own.
 */
#include <gtest/gtest.h>

#include "TestImages.h"
#include "image/PixelCodec.h"
#include "image/RawPixel.h"

namespace {

TPixelFormat WithMasks(int bitCount, TColorMasks masks) {
    TPixelFormat format;
    format.BitCount = bitCount;
    format.Compression = TCompression::BitFields;
    format.Masks = masks;
    return format;
}

// Without masks of its own a 16-bit format reads as five bits for each channel, with the top bit
// unused.
TPixelFormat Plain(int bitCount) {
    TPixelFormat format;
    format.BitCount = bitCount;
    return format;
}

struct TReadCase {
    const char* Name;
    TPixelFormat Format;
    std::uint32_t Raw;
    ColorValue Expected;
};

// Channels widen as GDI widens them: the field's bits at the top of the byte,
// then the field once more below them.
TEST(PixelCodec, ReadsColoursAsGetPixelDoes) {
    // For example, the 5-bit field 10000 gives 0x80, and the same bits five places lower add 0x04,
    // making 0x84. The 3-bit field 101 gives 10110100, or 0xB4: it is repeated only once, so the
    // two lowest bits stay 0.
    const TReadCase cases[] = {
        {"555 white", Plain(16), 0x7FFF, clWhite},
        {"555 ignores the top bit", Plain(16), 0xFFFF, clWhite},
        {"555 red 1", Plain(16), 0x0400, RgbColor(0x08, 0, 0)},
        {"555 blue 0x10", Plain(16), 0x0010, RgbColor(0, 0, 0x84)},
        {"565 green 1", WithMasks(16, {0xF800, 0x07E0, 0x001F}), 0x0020, RgbColor(0, 0x04, 0)},
        {"565 green 0x20", WithMasks(16, {0xF800, 0x07E0, 0x001F}), 0x0400, RgbColor(0, 0x82, 0)},
        {"24 bits", Plain(24), 0x123456, RgbColor(0x12, 0x34, 0x56)},
        {"32 bits ignore the top byte", Plain(32), 0xAB123456, RgbColor(0x12, 0x34, 0x56)},
        {"10-bit fields keep the top 8 bits", WithMasks(32, {0x3FF00000, 0xFFC00, 0x3FF}),
         0x3FF00000 | (0x155 << 10) | 0x003, RgbColor(0xFF, 0x55, 0x00)},
        {"3-bit field repeats once", WithMasks(16, {0x7, 0, 0}), 0x5, RgbColor(0xB4, 0, 0)},
        {"1-bit field", WithMasks(16, {0x1, 0, 0}), 0x1, RgbColor(0xC0, 0, 0)},
        {"a mask of all 32 bits keeps its top 8", WithMasks(32, {0xFFFFFFFF, 0xFF00, 0xFF}),
         0xAB000000, RgbColor(0xAB, 0, 0)},
        {"no mask reads 0", WithMasks(32, {0, 0xFF00, 0}), 0xFFFFFF, RgbColor(0, 0xFF, 0)},
        {"a mask with a gap uses its lowest run", WithMasks(32, {0xF00F, 0, 0}), 0xF00A,
         RgbColor(0xAA, 0, 0)},
        {"table entry", IndexedFormat(8, {clBlack, RgbColor(1, 2, 3)}), 1, RgbColor(1, 2, 3)},
        {"past the table reads black", IndexedFormat(4, {clWhite}), 9, clBlack},
    };
    for (const TReadCase& c : cases)
        EXPECT_EQ(TPixelCodec(c.Format).ColorOf(c.Raw), c.Expected) << c.Name;
}

TEST(PixelCodec, StoredValueOfAColourReadsBackAsThatColourWhereTheFormatHoldsIt) {
    for (const TNamedFormat& f : EveryPixelFormat()) {
        const TPixelCodec codec(f.Format);
        // Tables and formats of up to 16 bits are tried with all their values, wider formats with
        // a sample of 65,536.
        const std::uint32_t values = f.Format.Indexed() ? std::uint32_t(f.Format.ColorTable.size())
                                     : f.Format.BitCount >= 24 ? 1u << 16
                                                               : 1u << f.Format.BitCount;
        for (std::uint32_t step = 0; step < values; ++step) {
            // The factor spreads a step over the channels: 0x12 becomes 0x121212. Large steps may
            // wrap round, which is well defined for unsigned values.
            const std::uint32_t raw = f.Format.BitCount >= 24 ? step * 0x10101u : step;
            const ColorValue color = codec.ColorOf(raw);
            // Colours are compared, not stored values, because two table entries can hold one
            // colour and some bits do not count.
            ASSERT_EQ(codec.ColorOf(codec.RawOf(color)), color) << f.Name << " " << raw;
        }
    }
}

TEST(PixelCodec, NearestTableEntryWinsAndTiesGoToTheFirst) {
    const TPixelCodec codec(IndexedFormat(8, {clBlack, RgbColor(250, 250, 250), clWhite, clWhite}));
    EXPECT_EQ(codec.RawOf(clWhite), 2u);
    // 240 is 10 away from 250 but 15 away from white.
    EXPECT_EQ(codec.RawOf(RgbColor(240, 240, 240)), 1u);
    EXPECT_EQ(codec.RawOf(RgbColor(10, 0, 0)), 0u);
    // Only real entries count, not the black that reads past the table.
    const TPixelCodec shortTable(IndexedFormat(4, {clWhite, RgbColor(90, 90, 90)}));
    // Index 2 would read as black and match exactly, but it lies past the two entries, so the grey
    // one is chosen.
    EXPECT_EQ(shortTable.RawOf(clBlack), 1u);
}

TEST(PixelCodec, RawPixelsRoundTripInsideARow) {
    for (const int bitCount : {1, 4, 8, 16, 24, 32}) {
        std::vector<std::uint8_t> row(64, 0xA5);
        // Shifting a 32-bit value by 32 is undefined, so the full mask is written out for that
        // case.
        const std::uint32_t top = bitCount == 32 ? 0xFFFFFFFFu : (1u << bitCount) - 1;
        for (int x = 0; x < 12; ++x)
            WriteRawPixel(row.data(), x, bitCount, (x * 0x9E3779B9u) & top);
        // Reading starts only after all the writes, so a write that spoils a neighbour in the same
        // byte is noticed. At 32 bits the 12 pixels take 48 of the 64 bytes, which leaves the last
        // byte outside at every bit count.
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(ReadRawPixel(row.data(), x, bitCount), (x * 0x9E3779B9u) & top) << bitCount;
        // Pixels past the ones written are untouched.
        EXPECT_EQ(row[63], 0xA5);
    }
}

} // namespace
