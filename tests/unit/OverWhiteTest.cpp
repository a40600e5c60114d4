/*
 * Checks LayPremultipliedOverWhite, which changes a 32-bit picture in place to the colours it
 * would show on a white ground. OneRow builds the input from pixels given byte by byte, and the
 * tests then read back colours, the fourth byte and a copy made earlier.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "base/ProgramFault.h"
#include "image/OverWhite.h"

namespace {

// The colour bytes are already multiplied by Alpha, and the members stand in the byte order of a
// row.
struct TPremultiplied {
    std::uint8_t Blue, Green, Red, Alpha;
};

TBitmap OneRow(const std::vector<TPremultiplied>& pixels) {
    TBitmap image(DisplayPixelFormat(), static_cast<int>(pixels.size()), 1);
    std::uint8_t* row = image.MutableScanLine(0);
    for (const TPremultiplied& p : pixels) {
        *row++ = p.Blue;
        *row++ = p.Green;
        *row++ = p.Red;
        *row++ = p.Alpha;
    }
    return image;
}

TEST(LayPremultipliedOverWhite, ShowsEachPixelAsItLooksOverWhite) {
    struct TCase {
        TPremultiplied Pixel;
        ColorValue Seen;
    };
    // Each channel becomes its stored value plus 255 - alpha. Half-covered red gives 128 + 127 =
    // 255 for red and 0 + 127 for the others; the last case gives 200 + 155 = 355 for blue, which
    // is held at 255.
    const TCase cases[] = {
        {{10, 20, 30, 255}, RgbColor(30, 20, 10)},   // opaque: as it is
        {{0, 0, 0, 0}, clWhite},                     // transparent
        {{0, 0, 128, 128}, RgbColor(255, 127, 127)}, // half-covered red
        {{64, 0, 0, 64}, RgbColor(191, 191, 255)},   // a quarter of blue
        {{0, 0, 0, 1}, RgbColor(254, 254, 254)},     // all but transparent black
        {{200, 0, 0, 100}, RgbColor(155, 155, 255)}, // colour above alpha: held at white
    };
    std::vector<TPremultiplied> pixels;
    for (const TCase& c : cases) pixels.push_back(c.Pixel);
    TBitmap image = OneRow(pixels);
    LayPremultipliedOverWhite(image);
    for (int x = 0; x < image.Width(); ++x) {
        EXPECT_EQ(image.Pixel(x, 0), cases[x].Seen) << "case " << x;
        EXPECT_EQ(image.ScanLine(0)[x * 4 + 3], 0) << "fourth byte of case " << x;
    }
}

TEST(LayPremultipliedOverWhite, ChangesOnlyTheImageGiven) {
    TBitmap image = OneRow({{0, 0, 0, 0}, {1, 2, 3, 255}, {0, 0, 0, 0}});
    const TBitmap before = image;
    // The crop leaves the second and third pixels. Byte 8 of the uncropped copy is the blue of
    // that third pixel, which turns white in the image but must stay 0 in the copy.
    image.Crop(1, 0, 2, 1);
    LayPremultipliedOverWhite(image);
    EXPECT_EQ(image.Pixel(0, 0), RgbColor(3, 2, 1));
    EXPECT_EQ(image.Pixel(1, 0), clWhite);
    EXPECT_EQ(before.ScanLine(0)[8], 0) << "a copy that shared the pixels";
}

TEST(LayPremultipliedOverWhite, TakesOnly32BitPictures) {
    TPixelFormat format;
    format.BitCount = 24;
    TBitmap image(format, 2, 2);
    EXPECT_THROW(LayPremultipliedOverWhite(image), EProgramFault);
}

} // namespace
