// Pictures in bands of rows: no block above the band limit, rows where they
// belong across band edges, and windows that do not hold far more than they
// keep.
#include <gtest/gtest.h>

#include <cstring>

#include "TestImages.h"
#include "image/MarginTrim.h"
#include "image/PixelStore.h"

namespace {

TEST(PixelStore, RowsAreSpreadOverBandsWithinTheLimit) {
    struct TCase {
        std::uint64_t RowBytes, Rows;
        std::size_t Limit, RowsPerBand;
    };
    // The last: a row larger than the limit is a band of its own.
    for (const TCase c : {TCase{100, 10, 1000, 9},
                          {100, 9, 1000, 9},
                          {100, 3, 1000, 3},
                          {100, 25, 250, 1},
                          {400, 4, 250, 1}}) {
        TPixelStore store(c.RowBytes, c.Rows, c.Limit);
        const std::uint64_t bands = (c.Rows + c.RowsPerBand - 1) / c.RowsPerBand;
        EXPECT_EQ(store.HeldBytes(), (c.Rows + bands) * c.RowBytes) << c.Rows << " " << c.Limit;
        for (std::size_t y = 0; y < c.Rows; ++y) {
            EXPECT_EQ(store.RowsInBandFrom(y), c.RowsPerBand - y % c.RowsPerBand);
            if (y % c.RowsPerBand != 0) {
                EXPECT_EQ(store.Row(y), store.Row(y - 1) + c.RowBytes) << "row " << y;
            }
        }
        // Every row is its own memory: writing them all leaves each intact.
        for (std::size_t y = 0; y < c.Rows; ++y)
            std::memset(store.Row(y), static_cast<int>(y), static_cast<std::size_t>(c.RowBytes));
        for (std::size_t y = 0; y < c.Rows; ++y)
            EXPECT_EQ(store.Row(y)[c.RowBytes - 1], static_cast<std::uint8_t>(y));
    }
}

// A picture larger than one band: 8-bit rows of 8 KiB, a band holds 8191.
class TwoBands : public testing::Test {
protected:
    static constexpr int width = 8192, height = 8300, edge = 8191;
    void SetUp() override {
        Picture = TBitmap(IndexedFormat(8, {clBlack, clWhite}), width, height);
        for (int y = 0; y < height; ++y) std::memset(Picture.MutableScanLine(y), y % 2, width);
        Picture.SetPixel(10, edge, clBlack);
    }
    TBitmap Picture;
};

TEST_F(TwoBands, RowsKeepTheirPlacesAcrossTheBandEdge) {
    ASSERT_LT(Picture.HeldBytes(), std::uint64_t(height + 2) * width + 1);
    EXPECT_EQ(Picture.RowsInBandFrom(0), edge);
    EXPECT_EQ(Picture.RowsInBandFrom(edge - 1), 1);
    EXPECT_EQ(Picture.RowsInBandFrom(edge), height - edge);
    for (const int y : {edge - 1, edge, edge + 1}) {
        EXPECT_EQ(Picture.Pixel(0, y), y % 2 ? clWhite : clBlack) << y;
        EXPECT_EQ(Picture.Pixel(width - 1, y), y % 2 ? clWhite : clBlack) << y;
    }
    // A window across the edge counts its rows from its own top.
    TBitmap window = Picture;
    window.Crop(8, 3000, width - 8, height - 3000);
    ASSERT_EQ(window.HeldBytes(), Picture.HeldBytes()); // shared, not copied
    EXPECT_EQ(window.RowsInBandFrom(0), edge - 3000);
    EXPECT_EQ(window.RowsInBandFrom(edge - 3000), height - edge);
    EXPECT_EQ(window.Pixel(2, edge - 3000), clBlack);
    EXPECT_EQ(window.Pixel(3, edge - 3000), clWhite);
}

TEST_F(TwoBands, TrimmingAndCopyOnWriteWorkAcrossTheEdge) {
    TBitmap copy = Picture;
    copy.SetPixel(0, edge + 1, clWhite);
    EXPECT_EQ(Picture.Pixel(0, edge + 1), clBlack);
    EXPECT_EQ(copy.Pixel(0, edge + 1), clWhite);
    EXPECT_EQ(copy.Pixel(10, edge), clBlack);
    EXPECT_EQ(copy.Pixel(11, edge), clWhite);

    // Only the rows around the edge differ from the top-left pixel's colour.
    TBitmap framed(IndexedFormat(8, {clBlack, clWhite}), 300, height);
    for (int y = edge - 2; y <= edge + 3; ++y) framed.SetPixel(7 + y - edge, y, clWhite);
    TrimBlankMargins(framed);
    EXPECT_EQ(framed.Width(), 6);
    EXPECT_EQ(framed.Height(), 6);
    EXPECT_EQ(framed.Pixel(0, 0), clWhite);
    EXPECT_EQ(framed.Pixel(5, 5), clWhite);
    EXPECT_EQ(framed.Pixel(1, 0), clBlack);
}

// A window that keeps less than a third of its store takes its pixels with
// it; one that keeps more shares the store. Rows of 1,000 bytes, the store
// 1,001 of them with its spare row.
TEST(PixelStore, WindowsHoldAtMostThreeTimesWhatTheyKeep) {
    std::mt19937 random(7);
    const TBitmap source =
        RandomImage(IndexedFormat(8, {clBlack, clWhite}), 1000, 1000, {0, 1}, random);
    struct TCase {
        int Left, Top, Width, Height;
        bool Shares;
    };
    for (const TCase c : {TCase{0, 0, 1, 1, false},
                          {100, 200, 500, 600, false},
                          {0, 500, 1000, 333, false},
                          {0, 500, 1000, 334, true},
                          {10, 0, 900, 900, true}}) {
        TBitmap window = source;
        window.Crop(c.Left, c.Top, c.Width, c.Height);
        const std::uint64_t kept = RowBytes(c.Width, 8) * std::uint64_t(c.Height);
        EXPECT_EQ(window.HeldBytes() == source.HeldBytes(), c.Shares) << c.Width << "x" << c.Height;
        EXPECT_LE(window.HeldBytes(), c.Shares ? 3 * kept + 3000 : kept + RowBytes(c.Width, 8));
        for (const auto& [x, y] : {std::pair{0, 0}, {c.Width - 1, c.Height - 1}})
            EXPECT_EQ(window.Pixel(x, y), source.Pixel(c.Left + x, c.Top + y));
    }
    // Shrinking is a window too.
    TBitmap shrunk = source;
    shrunk.SetHeight(10);
    EXPECT_LT(shrunk.HeldBytes(), source.HeldBytes() / 3);
    EXPECT_EQ(shrunk.Pixel(999, 9), source.Pixel(999, 9));
}

} // namespace
