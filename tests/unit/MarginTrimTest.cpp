#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "LiteralTrim.h"
#include "TestImages.h"
#include "TestPicture.h"
#include "image/MarginTrim.h"
#include "image/VectorPath.h"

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

// One pixel of another colour is all that is left, of a picture of rows
// and columns and of one a single row high (which has only columns to lose).
TEST(TrimBlankMargins, ASinglePixelBecomesTheWholePicture) {
    struct TCase {
        const char* Name;
        TSize Size;
        int X, Y;
        ColorValue Color;
    };
    for (const TCase& c : {TCase{"a picture of rows and columns", {100, 80}, 30, 20, black},
                           TCase{"a picture one pixel high", {9, 1}, 4, 0, red}}) {
        SCOPED_TRACE(c.Name);
        TBitmap image = Filled(c.Size.Width, c.Size.Height, white);
        image.SetPixel(c.X, c.Y, c.Color);
        const TBitmap result = Trimmed(image);
        EXPECT_EQ(SizeOf(result), (TSize{1, 1}));
        EXPECT_EQ(result.Pixel(0, 0), c.Color);
    }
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
// format, with each vector path that the processor runs: margins of values
// that all read as the reference colour (two table entries of one colour,
// bits that do not count), content of any value. Some pictures are a few
// blocks of the path wide, so that runs of whole blocks, and the pixels
// before and after them, are compared at every bit count.
using TFormatAndPath = std::tuple<TNamedFormat, TVectorPath>;
class TrimAgainstLiteral : public testing::TestWithParam<TFormatAndPath> {};

// The pixels of a block of the search that the trim's match takes.
int BlockPixels(TVectorPath path, const TPixelFormat& format, const TPaintValues& paint) {
    return SearchBlockBytes(path, format, paint) * 8 / format.BitCount;
}

TEST_P(TrimAgainstLiteral, GivesTheSamePicture) {
    const TPixelFormat& format = std::get<0>(GetParam()).Format;
    const TVectorPath path = std::get<1>(GetParam());
    if (!VectorPathRuns(path)) GTEST_SKIP() << "the processor does not run this path";
    const TPaintValues paint = PaintValuesFor(format, std::get<0>(GetParam()).Margin);
    std::vector<std::uint32_t> any = paint.Reference;
    any.insert(any.end(), paint.Others.begin(), paint.Others.end());
    std::mt19937 random(7);
    const int wide = 3 * BlockPixels(path, format, paint) + 9;
    std::uniform_int_distribution<int> side(1, 70), wideSide(1, wide), lowSide(1, 4), dots(0, 4);
    // Asking for bytes ahead and not, as processors differ, in turns.
    for (int round = 0; round < 150; ++round) {
        const TVectorPathForTests chosen(path, round % 2 == 0);
        const bool blocksWide = round % 5 == 4;
        int width = blocksWide ? wideSide(random) : side(random);
        int height = blocksWide ? lowSide(random) : side(random);
        if (round % 10 == 0) width = 1;
        if (round % 10 == 1) height = 1;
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

// The searches of whole bytes, for the formats whose pixels are one byte or
// more and whose content can differ from the margin.
class TrimAgainstLiteralWholeBytes : public TrimAgainstLiteral {
protected:
    const TPixelFormat& format = std::get<0>(GetParam()).Format;
    const TVectorPath path = std::get<1>(GetParam());
    const TPaintValues paint = PaintValuesFor(format, std::get<0>(GetParam()).Margin);

    void SetUp() override {
        if (!VectorPathRuns(path)) GTEST_SKIP() << "the processor does not run this path";
        if (format.BitCount < 8 || paint.Others.empty())
            GTEST_SKIP() << "these searches are of whole-byte pixels";
    }
};

// Pictures large enough that the searches ask for bytes ahead, where they
// do: along whole rows, and in the parts of later rows beside the content
// (the parts of a few hundred rows hold 32 KiB), with content that narrows
// row by row. A
// width of 4n + 1 pads 24-bit rows, whose rows are then searched one by one.
TEST_P(TrimAgainstLiteralWholeBytes, GivesTheSamePictureWhereTheSearchesReadAhead) {
    std::mt19937 random(11);
    for (const auto& [width, height, readAhead] :
         {std::tuple{600, 700, true}, {601, 500, true}, {600, 700, false}, {601, 500, false}}) {
        const TVectorPathForTests chosen(path, readAhead);
        TBitmap image = RandomImage(format, width, height, paint.Reference, random);
        // A diagonal of dots from the upper left, then one far right, low.
        for (int i = 0; i < 200; ++i)
            SetRaw(image, 150 + i, 120 + i, paint.Others[random() % paint.Others.size()]);
        SetRaw(image, width - 40, height - 90, paint.Others[0]);
        TBitmap expected = image;
        LiteralTrimBlankMargins(expected);
        const TBitmap result = Trimmed(image);
        ASSERT_EQ(SizeOf(result), SizeOf(expected)) << width;
        ASSERT_EQ(Colors(result), Colors(expected)) << width;
    }
}

// Rows beside the content whose parts are long, searched two rows at a
// time where nothing is asked ahead: a pixel that differs beside the content
// widens it wherever it lies, in the first or the second row of such a pair,
// in the part before the content or after it, in the last rows of the band,
// and with another in the row before or after it. Places are pixels of a
// picture 2,400 wide (its rows follow each other without padding), with
// content in columns 1,000-1,399 from row 20 to the last, 99: nothing is
// read past it.
TEST_P(TrimAgainstLiteralWholeBytes, GivesTheSamePictureWhereRowsBesideTheContentDiffer) {
    constexpr int width = 2400, height = 100, left = 1000, right = 1400, top = 20;
    const std::vector<std::vector<std::pair<int, int>>> cases = {
        {},
        {{0, 21}},
        {{0, 22}},
        {{left - 1, 23}},
        {{left - 1, 24}},
        {{right, 25}},
        {{right, 26}},
        {{width - 1, 27}},
        {{width - 1, 28}},
        {{500, 60}, {1900, 61}},
        {{1900, 60}, {500, 61}},
        {{width - 1, 70}, {0, 71}},
        {{0, 97}},
        {{width - 1, 98}},
        {{0, 99}},
        {{width - 1, 99}},
    };
    const TVectorPathForTests chosen(path, false);
    std::mt19937 random(13);
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const auto& places = cases[c];
        TBitmap image = RandomImage(format, width, height, paint.Reference, random);
        image.Draw(left, top,
                   RandomImage(format, right - left, height - top, paint.Others, random));
        for (const auto& [x, y] : places) SetRaw(image, x, y, paint.Others[0]);
        TBitmap expected = image;
        LiteralTrimBlankMargins(expected);
        const TBitmap result = Trimmed(image);
        ASSERT_EQ(SizeOf(result), SizeOf(expected)) << "case " << c;
        ASSERT_EQ(Colors(result), Colors(expected)) << "case " << c;
    }
}

std::string FormatAndPathName(const testing::TestParamInfo<TFormatAndPath>& info) {
    return std::get<0>(info.param).Name + "_" + VectorPathName(std::get<1>(info.param));
}

const auto everyFormatAndPath =
    testing::Combine(testing::ValuesIn(EveryPixelFormat()),
                     testing::Values(TVectorPath::Scalar, TVectorPath::Sse2, TVectorPath::Avx2));
INSTANTIATE_TEST_SUITE_P(FormatsAndPaths, TrimAgainstLiteral, everyFormatAndPath,
                         FormatAndPathName);
INSTANTIATE_TEST_SUITE_P(FormatsAndPaths, TrimAgainstLiteralWholeBytes, everyFormatAndPath,
                         FormatAndPathName);

// The bottom margin is read upwards in runs of rows of 4 MiB, each run
// forwards: the last row with content is found wherever the content lies
// against the runs' edges, and whichever of two such rows comes first in
// memory.
TEST(TrimBlankMargins, FindsTheBottomRowAcrossRunsOfRows) {
    const int runRows = (4 << 20) / 4; // one 32-bit pixel a row
    const int height = 2 * runRows + 7;
    TBitmap image = Filled(1, height, white);
    const int from = height - runRows; // the first row of the lowest run
    // Row 0 keeps the margin colour: it is the reference.
    const std::vector<int> rows = {1,    from - runRows - 1, from - runRows, from - 1,
                                   from, from + 1,           height - 1};
    for (const int upper : rows)
        for (const int lower : rows) {
            if (lower < upper) continue;
            TBitmap work = image;
            work.SetPixel(0, upper, black);
            work.SetPixel(0, lower, red);
            TrimBlankMargins(work);
            ASSERT_EQ(SizeOf(work), (TSize{1, lower - upper + 1})) << upper << ", " << lower;
            ASSERT_EQ(work.Pixel(0, work.Height() - 1), red);
            ASSERT_EQ(work.Pixel(0, 0), upper == lower ? red : black);
        }
}

} // namespace
