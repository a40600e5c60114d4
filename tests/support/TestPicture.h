// Pictures for the tests, each said in one expression:
//   TTestPicture(90, 60).Rect({10, 5, 32, 16}, clBlack)   white, a black block
//   TTestPicture(20, 10).Numbered()                        every pixel its own colour
//   TTestPicture(4, 3, IndexedFormat(8, {grey, red})).Dot(2, 1, red)
//   Framed(40, 30, {5, 6, 12, 7})                          the block framed, its corner marked
// The format carries the colour table. In a table format a colour takes the
// entry nearest to it, as the picture's own SetPixel does.
#pragma once

#include <functional>

#include "image/Bitmap.h"

// A rectangle of pixels: its top-left corner and its size.
struct TArea {
    int Left, Top, Width, Height;
};

class TTestPicture {
public:
    // White (the entry nearest to white in a table format), in the
    // display's format unless another is given.
    TTestPicture(int width, int height, const TPixelFormat& format = DisplayPixelFormat());

    TTestPicture& Fill(ColorValue color);
    // The part of area that lies inside the picture.
    TTestPicture& Rect(TArea area, ColorValue color);
    TTestPicture& Dot(int x, int y, ColorValue color);
    // Each pixel in NumberedColor of its place: all of them, or those of area.
    TTestPicture& Numbered();
    TTestPicture& Numbered(TArea area);

    operator TBitmap() const { return FImage; }

private:
    void Paint(TArea area, const std::function<ColorValue(int x, int y)>& colorAt);

    TBitmap FImage;
};

// White with a black block inside, which trims to the block; the block's
// top-left pixel is FramedCorner, which shows which way round it came.
TBitmap Framed(int width, int height, TArea block);
constexpr ColorValue FramedCorner = RgbColor(200, 10, 10);

// A colour for each place, so that a pixel out of place shows: never white,
// and no two alike within 251 x 241 pixels.
ColorValue NumberedColor(int x, int y);
