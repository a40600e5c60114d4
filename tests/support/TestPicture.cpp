/*
 * Paints test pictures through chained calls that each return the picture itself. Filling,
 * rectangles, dots and numbering end in one painting loop, which clips to the image and asks a
 * function for each pixel's colour. Later calls paint over earlier ones.
 */
#include "TestPicture.h"

#include <algorithm>

TTestPicture::TTestPicture(int width, int height, const TPixelFormat& format)
    : FImage(format, width, height) {
    // An image created with a size starts with stored zeros, black in the display's format, so
    // white has to be painted.
    Fill(clWhite);
}

TTestPicture& TTestPicture::Fill(ColorValue color) {
    return Rect({0, 0, FImage.Width(), FImage.Height()}, color);
}

TTestPicture& TTestPicture::Rect(TArea area, ColorValue color) {
    Paint(area, [color](int, int) { return color; });
    return *this;
}

TTestPicture& TTestPicture::Dot(int x, int y, ColorValue color) {
    return Rect({x, y, 1, 1}, color);
}

TTestPicture& TTestPicture::Numbered() {
    return Numbered({0, 0, FImage.Width(), FImage.Height()});
}

TTestPicture& TTestPicture::Numbered(TArea area) {
    Paint(area, NumberedColor);
    return *this;
}

void TTestPicture::Paint(TArea area, const std::function<ColorValue(int x, int y)>& colorAt) {
    // An area from -2 with width 5 paints columns 0 to 2: the part outside is cut off, not shifted
    // in.
    const int right = std::min(FImage.Width(), area.Left + area.Width);
    const int bottom = std::min(FImage.Height(), area.Top + area.Height);
    for (int y = std::max(0, area.Top); y < bottom; ++y)
        for (int x = std::max(0, area.Left); x < right; ++x) FImage.SetPixel(x, y, colorAt(x, y));
}

// Red stays below 251, so never white; red and green repeat only after 251
// and 241 pixels.
ColorValue NumberedColor(int x, int y) {
    // Blue wraps at 256 and tells apart places where red repeats: (0, 0) gives blue 0 and (251, 0)
    // gives blue 251.
    return RgbColor(static_cast<std::uint8_t>(x % 251), static_cast<std::uint8_t>(y % 241),
                    static_cast<std::uint8_t>(x + 3 * y));
}

TBitmap Framed(int width, int height, TArea block) {
    return TTestPicture(width, height)
        .Rect(block, clBlack)
        .Dot(block.Left, block.Top, FramedCorner);
}
