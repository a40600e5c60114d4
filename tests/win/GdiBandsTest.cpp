// Pictures larger than one band of rows through GDI: painting, the device
// bitmap made for the clipboard, and reading a bitmap back, each right on
// both sides of the band edge.
#include <gtest/gtest.h>

#include <windows.h>

#include "TestPicture.h"
#include "WindowTesting.h"
#include "image/Bitmap.h"
#include "platform/GdiBitmap.h"
#include "platform/GdiHandles.h"

namespace {

// 32-bit rows of 16,800 bytes: a band holds 3,993 of them.
constexpr int side = 4200, edge = 3993;

// The rows on both sides of the band edge and the first and last, numbered.
constexpr int numberedRows[] = {0, edge - 1, edge, edge + 1, side - 1};

TBitmap Patterned() {
    TTestPicture image(side, side);
    for (const int y : numberedRows) image.Numbered({0, y, side, 1});
    return image;
}

void ExpectPattern(const TBitmap& image, int top) {
    for (const int y : numberedRows)
        for (const int x : {0, 1, 2100, side - 1})
            EXPECT_EQ(image.Pixel(x, y - top), NumberedColor(x, y)) << x << "," << y;
}

TEST(GdiBands, TheDeviceBitmapAndTheBitmapReadBackHoldEveryRow) {
    const TBitmap image = Patterned();
    ASSERT_EQ(image.RowsInBandFrom(0), edge);
    const TOwnedBitmap device = DeviceBitmapOf(image);
    ASSERT_TRUE(device);
    ExpectPattern(BitmapFromHandle(device.get(), nullptr), 0);
    // A section is read in its own format, band by band as well.
    const TOwnedBitmap section = DibSectionOf(image);
    ExpectPattern(BitmapFromHandle(section.get(), nullptr), 0);
}

TEST(GdiBands, PaintingAcrossTheEdgePutsEachRowInItsPlace) {
    TBitmap image = Patterned();
    image.Crop(0, 10, side, side - 10); // a window: rows shifted against the bands
    const TWindowDc screen(nullptr);
    const TMemoryDc dc(CreateCompatibleDC(screen.get()));
    const TOwnedBitmap target(CreateCompatibleBitmap(screen.get(), side, 40));
    const TSelection selected(dc.get(), target.get());
    const int from = edge - 10 - 20;
    PaintBitmap(dc.get(), 0, -from, image, RECT{0, from, side, from + 40});
    for (const int row : {edge - 1, edge, edge + 1}) {
        const int y = row - 10; // in the window
        for (const int x : {0, 1, 2100, side - 1})
            EXPECT_EQ(GetPixel(dc.get(), x, y - from), NumberedColor(x, row)) << x << "," << row;
    }
}

} // namespace
