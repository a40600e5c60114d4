#include <gtest/gtest.h>

#include <random>

#include "LiteralTrim.h"
#include "TestImages.h"
#include "TestPicture.h"
#include "image/MarginTrim.h"

namespace {

constexpr ColorValue black = clBlack, white = clWhite, red = RgbColor(255, 0, 0);

TBitmap Filled(int width, int height, ColorValue color) {
    return TTestPicture(width, height).Fill(color);
}

struct TSize {
    int Width, Height;
    friend bool operator==(const TSize&, const TSize&) = default;
};
TSize SizeOf(const TBitmap& image) {
    return {image.Width(), image.Height()};
}

TBitmap Trimmed(TBitmap image) {
    TrimBlankMargins(image);
    return image;
}

TEST(TrimBlankMargins, SinglePixelBecomesTheWholePicture) {
    TBitmap image = Filled(100, 80, white);
    image.SetPixel(30, 20, black);
    const TBitmap result = Trimmed(image);
    EXPECT_EQ(SizeOf(result), (TSize{1, 1}));
    EXPECT_EQ(result.Pixel(0, 0), black);
}

TEST(TrimBlankMargins, KeepsTheRectangleBetweenTheOutermostPixels) {
    TBitmap image = Filled(100, 80, white);
    image.SetPixel(10, 5, black);
    image.SetPixel(40, 60, black);
    const TBitmap result = Trimmed(image);
    ASSERT_EQ(SizeOf(result), (TSize{31, 56}));
    for (int y = 0; y < 56; ++y)
        for (int x = 0; x < 31; ++x) {
            const bool corner = (x == 0 && y == 0) || (x == 30 && y == 55);
            ASSERT_EQ(result.Pixel(x, y), corner ? black : white) << x << "," << y;
        }
}

TEST(TrimBlankMargins, AFrameOfTheCornerColourGoes) {
    TBitmap image = Filled(12, 9, black);
    TBitmap inside = Filled(10, 7, white);
    image.Draw(1, 1, inside);
    const TBitmap result = Trimmed(image);
    EXPECT_EQ(SizeOf(result), (TSize{10, 7}));
    EXPECT_EQ(Colors(result), std::vector<ColorValue>(70, white));
}

TEST(TrimBlankMargins, ACornerOfAnotherColourKeepsEverything) {
    TBitmap image = Filled(20, 10, white);
    image.SetPixel(0, 0, red);
    const TBitmap result = Trimmed(image);
    EXPECT_EQ(SizeOf(result), (TSize{20, 10}));
    EXPECT_EQ(Colors(result), Colors(image));
}

TEST(TrimBlankMargins, OnePixelHighPictureLosesColumnsOnly) {
    TBitmap image = Filled(9, 1, white);
    image.SetPixel(4, 0, red);
    const TBitmap result = Trimmed(image);
    EXPECT_EQ(SizeOf(result), (TSize{1, 1}));
    EXPECT_EQ(result.Pixel(0, 0), red);
}

TEST(TrimBlankMargins, AllMarginAndEmptyPicturesBecomeEmpty) {
    for (const TSize size : {TSize{7, 5}, TSize{1, 1}, TSize{40, 0}, TSize{0, 3}, TSize{0, 0}}) {
        TBitmap image = Filled(size.Width, size.Height, red);
        TBitmap literal = image;
        LiteralTrimBlankMargins(literal);
        const TBitmap result = Trimmed(image);
        EXPECT_EQ(SizeOf(result), (TSize{0, 0})) << size.Width << "x" << size.Height;
        EXPECT_EQ(SizeOf(literal), SizeOf(result));
    }
}

TEST(TrimBlankMargins, LeavesTheSourceOfItsCopyAlone) {
    TBitmap source = Filled(30, 30, white);
    source.SetPixel(10, 10, black);
    const std::vector<ColorValue> before = Colors(source);
    TBitmap work = source;
    TrimBlankMargins(work);
    work.SetPixel(0, 0, red);
    EXPECT_EQ(Colors(source), before);
}

// The fast trim against the row-by-row passes on random pictures of every
// format: margins of values that all read as the reference colour (two table
// entries of one colour, bits that do not count), content of any value.
class TrimAgainstLiteral : public testing::TestWithParam<TNamedFormat> {};

TEST_P(TrimAgainstLiteral, GivesTheSamePicture) {
    const TPixelFormat& format = GetParam().Format;
    const TPaintValues paint = PaintValuesFor(format);
    std::vector<std::uint32_t> any = paint.Reference;
    any.insert(any.end(), paint.Others.begin(), paint.Others.end());
    std::mt19937 random(7);
    std::uniform_int_distribution<int> side(1, 70), dots(0, 4);
    for (int round = 0; round < 150; ++round) {
        const int width = round % 10 == 0 ? 1 : side(random);
        const int height = round % 10 == 1 ? 1 : side(random);
        TBitmap image = RandomImage(format, width, height, paint.Reference, random);
        // A few content pixels, or a block of noise, or nothing at all.
        if (!paint.Others.empty() && round % 7 != 6) {
            std::uniform_int_distribution<int> px(0, width - 1), py(0, height - 1);
            const int count = round % 3 == 0 ? dots(random) + 1 : 0;
            for (int i = 0; i < count; ++i)
                SetRaw(image, px(random), py(random), paint.Others[random() % paint.Others.size()]);
            if (count == 0) {
                const int w = std::uniform_int_distribution<int>(1, width)(random);
                const int h = std::uniform_int_distribution<int>(1, height)(random);
                image.Draw(px(random), py(random), RandomImage(format, w, h, any, random));
            }
        }
        TBitmap expected = image;
        LiteralTrimBlankMargins(expected);
        const TBitmap result = Trimmed(image);
        ASSERT_EQ(SizeOf(result), SizeOf(expected)) << "round " << round;
        ASSERT_EQ(Colors(result), Colors(expected)) << "round " << round;
        ASSERT_EQ(result.Format(), format);
    }
}

std::string FormatName(const testing::TestParamInfo<TNamedFormat>& info) {
    return info.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Formats, TrimAgainstLiteral, testing::ValuesIn(EveryPixelFormat()),
                         FormatName);

TEST(MarginScan, BlankTestsSeeTheCurrentSizeAndTheFirstReference) {
    TBitmap image = Filled(4, 3, white);
    image.SetPixel(3, 1, black);
    const TMarginScan scan(image);
    EXPECT_EQ(scan.Reference(), white);
    EXPECT_FALSE(scan.RowIsBlank(1));
    EXPECT_FALSE(scan.ColumnIsBlank(3));
    EXPECT_TRUE(scan.ColumnIsBlank(2));
    image.SetWidth(3);
    EXPECT_TRUE(scan.RowIsBlank(1));
    image.SetPixel(0, 0, black); // the reference stays as it was read
    EXPECT_FALSE(scan.RowIsBlank(0));
    image.SetHeight(0);
    EXPECT_TRUE(scan.ColumnIsBlank(0)); // a column of no pixels is blank
}

} // namespace
