/*
 * Checks where a picture lands on a white canvas: first the offset arithmetic alone, then whole
 * canvases pixel by pixel. ExpectPlaced makes that comparison for the placing tests, which give it
 * the corner worked out by hand. The other tests take an empty source, and write to a finished
 * canvas to see that its source stays as it was.
 */
#include <gtest/gtest.h>

#include <random>

#include "TestImages.h"
#include "TestPicture.h"
#include "image/Centring.h"
#include "support/stdInt.h"

namespace {

TEST(CenterOffset, HalvesEachSizeBeforeSubtracting) {
    struct TCase {
        std::uint32_t Target, Source;
        std::int32_t Offset;
    };
    // Halving first shows with an even target and an odd source: 16 and 5 give 8 - 2 = 6, where
    // (16 - 5) / 2 would give 5. The last two rows take the largest sizes, whose offsets of
    // 2147483647 either way still fit the signed result.
    for (const TCase c : {TCase{16, 5, 6},
                          {16, 6, 5},
                          {7, 4, 1},
                          {7, 3, 2},
                          {32, 32, 0},
                          {0, 0, 0},
                          {4294967295u, 1, 2147483647},
                          {1, 4294967295u, -2147483647}})
        EXPECT_EQ(CenterOffset(c.Target, c.Source), c.Offset) << c.Target << " " << c.Source;
}

void ExpectPlaced(const TBitmap& canvas, const TBitmap& source, int left, int top) {
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const bool inside =
                x >= left && x < left + source.Width() && y >= top && y < top + source.Height();
            // The source is read only when inside holds, so its coordinates stay within its size.
            // A wrong pixel ends this helper alone; the calling test goes on.
            ASSERT_EQ(canvas.Pixel(x, y), inside ? source.Pixel(x - left, y - top) : clWhite)
                << x << "," << y;
        }
}

TEST(CentreOnCanvas, PlacesThePictureByTheHalvingRule) {
    struct TCase {
        int Width, Height;
        std::uint32_t TargetWidth, TargetHeight;
        int Left, Top;
    };
    for (const TCase c : {TCase{5, 3, 16, 16, 6, 7},
                          {20, 11, 20, 20, 0, 5},
                          {20, 10, 32, 32, 6, 11},
                          {20, 10, 20, 20, 0, 5},
                          {16, 16, 16, 16, 0, 0}}) {
        const TBitmap source = TTestPicture(c.Width, c.Height).Numbered();
        const TBitmap canvas =
            CentreOnCanvas(source, c.Width, c.Height, c.TargetWidth, c.TargetHeight);
        // Sizes come first because ExpectPlaced walks the canvas's own size: an empty canvas would
        // pass it without one comparison.
        ASSERT_EQ(canvas.Width(), int(c.TargetWidth));
        ASSERT_EQ(canvas.Height(), int(c.TargetHeight));
        EXPECT_EQ(canvas.Format(), DisplayPixelFormat());
        ExpectPlaced(canvas, source, c.Left, c.Top);
    }
}

TEST(CentreOnCanvas, AnEmptySourceGivesAWhiteCanvas) {
    const TBitmap canvas = CentreOnCanvas(TBitmap(), 0, 0, 16, 16);
    EXPECT_EQ(Colors(canvas), std::vector<ColorValue>(256, clWhite));
}

TEST(CentreOnCanvas, SourcesOfEveryFormatLandByColour) {
    std::mt19937 random(3);
    for (const TNamedFormat& f : EveryPixelFormat()) {
        const TPaintValues paint = PaintValuesFor(f.Format, f.Margin);
        std::vector<std::uint32_t> values = paint.Reference;
        values.insert(values.end(), paint.Others.begin(), paint.Others.end());
        const TBitmap source = RandomImage(f.Format, 7, 4, values, random);
        const TBitmap canvas = CentreOnCanvas(source, 7, 4, 10, 9);
        EXPECT_EQ(canvas.Format(), DisplayPixelFormat()) << f.Name;
        // By the halving rule 7 x 4 on 10 x 9 lands at 5 - 3 = 2 and 4 - 2 = 2.
        ExpectPlaced(canvas, source, 2, 2);
    }
}

TEST(CentreOnCanvas, LeavesTheSourceAlone) {
    const TBitmap source = TTestPicture(3, 3).Numbered();
    const std::vector<ColorValue> before = Colors(source);
    TBitmap canvas = CentreOnCanvas(source, 3, 3, 5, 5);
    // The source starts at 2 - 1 = 1, so this is its pixel (1, 1) on the canvas; were the pixels
    // shared, the write would show in the source.
    canvas.SetPixel(2, 2, clBlack);
    EXPECT_EQ(Colors(source), before);
}

} // namespace
