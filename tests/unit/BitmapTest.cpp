/*
 * Checks that resizing, cropping, drawing and copying a TBitmap put the right pixels in the right
 * places, and that sizes too big for memory are refused. The EveryFormat tests run once for each
 * format of EveryPixelFormat: Noise paints a random picture, the test changes a copy, and Region
 * or Colors compares the result with the untouched original. The plain Bitmap tests use fixed
 * pictures for what hangs on one format, on empty images or on the file bytes attached to an
 * image.
 */
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "TestImages.h"
#include "base/Errors.h"
#include "image/Bitmap.h"

namespace {

class EveryFormat : public testing::TestWithParam<TNamedFormat> {
protected:
    // GoogleTest makes a new fixture for each test, so the seed starts again and a failure repeats
    // with the same pictures. Within one test, successive Noise calls go on from there and give
    // different pictures.
    std::mt19937 Random{42};
    TBitmap Noise(int width, int height) {
        const TPaintValues paint = PaintValuesFor(GetParam().Format, GetParam().Margin);
        // Reference holds at least one value, so RandomImage has something to draw from even where
        // Others is empty, as with two entries of one colour.
        std::vector<std::uint32_t> values = paint.Reference;
        values.insert(values.end(), paint.Others.begin(), paint.Others.end());
        return RandomImage(GetParam().Format, width, height, values, Random);
    }
};

std::string FormatName(const testing::TestParamInfo<TNamedFormat>& info) {
    return info.param.Name;
}

// Colours of the rectangle of image from (left, top), row by row.
std::vector<ColorValue> Region(const TBitmap& image, int left, int top, int width, int height) {
    // Same order as Colors, so a whole small picture can be compared with a part of a larger one.
    std::vector<ColorValue> colors;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) colors.push_back(image.Pixel(x, y));
    return colors;
}

// What white turns into once stored in the format and read back. In a table without white, such as
// red and blue, it is one of the table's own colours.
ColorValue NearestTableWhite(const TPixelFormat& format) {
    const TPixelCodec codec(format);
    return codec.ColorOf(codec.RawOf(clWhite));
}

TEST_P(EveryFormat, ShrinkingKeepsRowsAndColumnsInPlace) {
    const TBitmap original = Noise(10, 10);
    TBitmap image = original;
    image.SetHeight(9);
    EXPECT_EQ(image.Height(), 9);
    EXPECT_EQ(Colors(image), Region(original, 0, 0, 10, 9));
    image.SetWidth(7);
    EXPECT_EQ(Colors(image), Region(original, 0, 0, 7, 9));
    EXPECT_EQ(image.Format(), original.Format());

    // Losing the last row empties the image but keeps its width; even (0, 0) then lies outside.
    image.SetHeight(0);
    EXPECT_TRUE(image.Empty());
    EXPECT_EQ(image.Width(), 7);
    EXPECT_EQ(image.Height(), 0);
    EXPECT_EQ(image.Pixel(0, 0), clInvalid);
}

TEST_P(EveryFormat, GrowingAddsWhiteOrTheEntryNearestToWhite) {
    const TBitmap original = Noise(5, 4);
    TBitmap image = original;
    image.SetWidth(9);
    image.SetHeight(6);
    const ColorValue white = NearestTableWhite(original.Format());
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x) {
            // The 5 x 4 corner keeps its pixels. The rest, including the corner that is both right
            // of and below the old picture, must be filled.
            const ColorValue expected = x < 5 && y < 4 ? original.Pixel(x, y) : white;
            ASSERT_EQ(image.Pixel(x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(image.Format(), original.Format());
}

TEST_P(EveryFormat, GrowingAfterShrinkingDoesNotBringBackOldPixels) {
    TBitmap image = Noise(8, 8);
    image.SetWidth(3);
    image.SetHeight(3);
    image.SetWidth(8);
    image.SetHeight(8);
    const ColorValue white = NearestTableWhite(image.Format());
    // The two regions, 5 x 8 and 3 x 5, cover 55 of the 64 pixels: all but the 3 x 3 that stayed
    // through the shrinking.
    EXPECT_EQ(Region(image, 3, 0, 5, 8), std::vector<ColorValue>(40, white));
    EXPECT_EQ(Region(image, 0, 3, 3, 5), std::vector<ColorValue>(15, white));
}

TEST_P(EveryFormat, DrawingOntoItselfMovesRowsAndColumns) {
    const TBitmap original = Noise(3, 3);
    TBitmap up = original;
    // Source and target are the same pixels, so a copy in the wrong order would read rows it had
    // already overwritten. Nothing is drawn over the last row, which stays.
    up.Draw(0, -1, up);
    // Rows (A, B, C) become (B, C, C).
    EXPECT_EQ(Region(up, 0, 0, 3, 2), Region(original, 0, 1, 3, 2));
    EXPECT_EQ(Region(up, 0, 2, 3, 1), Region(original, 0, 2, 3, 1));

    // Columns (A, B, C) become (B, C, C) likewise; below 8 bits a pixel this moves pixels inside a
    // byte.
    TBitmap leftwards = original;
    leftwards.Draw(-1, 0, leftwards);
    EXPECT_EQ(Region(leftwards, 0, 0, 2, 3), Region(original, 1, 0, 2, 3));
    EXPECT_EQ(Region(leftwards, 2, 0, 1, 3), Region(original, 2, 0, 1, 3));
}

TEST_P(EveryFormat, DrawCopiesOneToOneAndClips) {
    const TBitmap canvasBefore = Noise(6, 5);
    const TBitmap stamp = Noise(4, 3);
    // The 4 x 3 stamp on a 6 x 5 canvas: wholly inside, cut at the top left, cut at the bottom
    // right, and twice just outside, touching the right and the left edge, where nothing may
    // change.
    for (const auto& [x, y] : {std::pair{1, 1}, {-2, -1}, {4, 3}, {6, 0}, {-4, 0}}) {
        TBitmap canvas = canvasBefore;
        canvas.Draw(x, y, stamp);
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 6; ++i) {
                const bool covered = i >= x && i < x + 4 && j >= y && j < y + 3;
                const ColorValue expected =
                    covered ? stamp.Pixel(i - x, j - y) : canvasBefore.Pixel(i, j);
                ASSERT_EQ(canvas.Pixel(i, j), expected) << "at " << x << "," << y;
            }
    }
}

TEST_P(EveryFormat, DrawingAnEmptyImageChangesNothing) {
    const TBitmap before = Noise(4, 4);
    TBitmap image = before;
    // Empty in two ways: a format and a width but no rows, and below a default image with no
    // format at all.
    TBitmap empty(GetParam().Format, 5, 0);
    image.Draw(0, 0, empty);
    image.Draw(0, 0, TBitmap());
    EXPECT_EQ(Colors(image), Colors(before));
}

TEST_P(EveryFormat, CopiesAreIndependent) {
    const TBitmap original = Noise(12, 7);
    const std::vector<ColorValue> colors = Colors(original);
    TBitmap copy = original;
    copy.Draw(1, 1, Noise(3, 3));
    copy.SetPixel(0, 0, RgbColor(1, 2, 3));
    EXPECT_EQ(Colors(original), colors);

    TBitmap window = original;
    window.Crop(3, 2, 5, 4);
    TBitmap changed = original;
    changed.Draw(0, 0, Noise(12, 7));
    EXPECT_EQ(Colors(window), Region(original, 3, 2, 5, 4));
    // Writes the stored value straight into the cropped copy's row. Its pixel (0, 0) was the
    // original's (3, 2), so any storage still shared would show in the original.
    SetRaw(window, 0, 0, RawAt(window, 1, 0) ^ 1u);
    EXPECT_EQ(Colors(original), colors);
}

TEST_P(EveryFormat, CropKeepsTheRectangleAtEveryOffset) {
    const TBitmap original = Noise(19, 6);
    // With 1 bit a pixel, offsets 0 to 7 start at each bit of a byte and 8 starts at the next
    // byte.
    for (int left = 0; left < 9; ++left) {
        TBitmap image = original;
        image.Crop(left, 1, 10, 4);
        ASSERT_EQ(Colors(image), Region(original, left, 1, 10, 4)) << left;
        // A cropped image grows like any other.
        image.SetWidth(11);
        // The original is 19 wide, so it has a pixel of its own at column left + 10 for each
        // offset. The new column must be white, not that pixel come back.
        ASSERT_EQ(image.Pixel(10, 0), NearestTableWhite(original.Format()));
        ASSERT_EQ(image.Pixel(9, 3), original.Pixel(left + 9, 4));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat, testing::ValuesIn(EveryPixelFormat()), FormatName);

TEST(Bitmap, CreatedEmptyThenSizedIsWhiteInTheDisplayFormat) {
    TBitmap image;
    EXPECT_TRUE(image.Empty());
    EXPECT_EQ(image.Format().BitCount, 0);
    image.SetWidth(16);
    EXPECT_TRUE(image.Empty());
    // The format is settled by now: an image made without one has bit count 0, and takes the
    // display's once it gets pixels.
    image.SetHeight(16);
    EXPECT_EQ(image.Format(), DisplayPixelFormat());
    EXPECT_EQ(Colors(image), std::vector<ColorValue>(256, clWhite));
    // White is stored as a DIB holds it, top byte 0.
    EXPECT_EQ(RawAt(image, 15, 15), 0x00FFFFFFu);
}

TEST(Bitmap, IndexedImageKeepsItsTableWhenReduced) {
    std::mt19937 random(1);
    // Element 5 is Pal8; the check below catches most changes to the list's order.
    const TPixelFormat format = EveryPixelFormat()[5].Format;
    ASSERT_EQ(format.BitCount, 8);
    TBitmap image = RandomImage(format, 10, 10, {0, 1, 2, 3}, random);
    image.SetWidth(4);
    image.SetHeight(3);
    EXPECT_EQ(image.Format().ColorTable, format.ColorTable);
}

TEST(Bitmap, OneBitImageKeepsItsOwnColoursWhenResized) {
    const ColorValue red = RgbColor(200, 0, 0), grey = RgbColor(180, 180, 180);
    // A new image holds stored value 0 throughout, here red, so before the resize just the pixel
    // set below is grey.
    TBitmap image(IndexedFormat(1, {red, grey}), 3, 2);
    SetRaw(image, 1, 0, 1);
    image.SetWidth(5);
    image.SetHeight(1);
    // The new columns take grey, the entry nearest to white.
    EXPECT_EQ(Colors(image), (std::vector<ColorValue>{red, grey, red, grey, grey}));
    EXPECT_EQ(image.Format().ColorTable.size(), 2u);
}

TEST(Bitmap, EmptyImagesReportTheirSize) {
    TBitmap image(DisplayPixelFormat(), 40, 0);
    EXPECT_TRUE(image.Empty());
    EXPECT_EQ(image.Width(), 40);
    EXPECT_EQ(image.Height(), 0);
    image.SetWidth(0);
    image.SetHeight(5);
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 5);
    EXPECT_TRUE(image.Empty());
}

TEST(Bitmap, ReadingOutsideGivesInvalid) {
    const TBitmap image(DisplayPixelFormat(), 2, 2);
    for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}})
        EXPECT_EQ(image.Pixel(x, y), clInvalid);
    // An image made with its size starts with stored zeros, black here; white comes from growing.
    EXPECT_EQ(image.Pixel(1, 1), clBlack);
}

TEST(Bitmap, PaddingOfRowsIsClean) {
    TBitmap image(IndexedFormat(1, {clBlack, clWhite}), 9, 2);
    SetRaw(image, 8, 0, 1);
    image.SetWidth(3); // bits past the width stay in the row until it grows
    image.SetHeight(3);
    const std::uint8_t* row = image.ScanLine(0);
    // Three 1-bit pixels fill the top three bits of the first byte, so 0x1F covers its five spare
    // bits. The pixel set at x = 8 was the top bit of row[1].
    EXPECT_EQ(row[0] & 0x1F, 0);
    EXPECT_EQ(row[1] | row[2] | row[3], 0);
}

TEST(Bitmap, SizesThatMemoryCannotHoldAreErrors) {
    TBitmap image;
    // Succeeds because the height is still 0 and no pixels are needed.
    image.SetWidth(std::numeric_limits<int>::max());
    EXPECT_THROW(image.SetHeight(std::numeric_limits<int>::max()), EOutOfMemory);
    // A failed resize leaves the image as it was.
    EXPECT_EQ(image.Height(), 0);
    EXPECT_EQ(image.Width(), std::numeric_limits<int>::max());
    try {
        // At 4 bytes a pixel this asks for 2^62 bytes, a number that fits 64 bits but no memory.
        TBitmap(DisplayPixelFormat(), 1 << 30, 1 << 30);
        FAIL() << "no error";
    } catch (const EPlatformError& error) {
        EXPECT_STREQ(error.what(), "メモリが不足しています");
    }
}

TEST(Bitmap, SizesThatWrapThirtyTwoBitsAreErrors) {
    if (sizeof(std::size_t) > 4) GTEST_SKIP() << "only wraps where size_t has 32 bits";
    // 65536 x 65536 bytes is 2^32: 0 in 32 bits.
    TPixelFormat format = IndexedFormat(8, {clBlack});
    EXPECT_THROW(TBitmap(format, 65536, 65536), EOutOfMemory);
    // 32768 x 32769 x 4 bytes is 2^32 + 131072, which wraps to 131072: a size that looks harmless,
    // where the case above wraps to 0.
    EXPECT_THROW(TBitmap(DisplayPixelFormat(), 32768, 32769), EOutOfMemory);
}

TEST(Bitmap, FileBytesStayOnlyWhileUnchanged) {
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2});
    TBitmap image(DisplayPixelFormat(), 4, 4);
    image.AttachSourceFileBytes(bytes);
    TBitmap same = image;
    // Setting the height it has and cropping to the whole picture change nothing, so the bytes
    // stay. The comparison is of pointers: it must be the same buffer, not an equal one.
    same.SetHeight(4);
    same.Crop(0, 0, 4, 4);
    EXPECT_EQ(same.SourceFileBytes(), bytes);
    // One copy for each kind of change. Each drops its own bytes, while the image they came from
    // keeps them, as the last check shows.
    TBitmap drawn = image, cropped = image, resized = image;
    drawn.Draw(1, 1, TBitmap(DisplayPixelFormat(), 1, 1));
    cropped.Crop(0, 0, 3, 4);
    resized.SetWidth(5);
    EXPECT_EQ(drawn.SourceFileBytes(), nullptr);
    EXPECT_EQ(cropped.SourceFileBytes(), nullptr);
    EXPECT_EQ(resized.SourceFileBytes(), nullptr);
    EXPECT_EQ(image.SourceFileBytes(), bytes);
}

} // namespace
