// Between the image model and GDI: painting an image straight from its
// pixels, and reading a GDI bitmap (the clipboard's) into an image.
#pragma once

#include <windows.h>

#include "image/Bitmap.h"
#include "platform/GdiHandles.h"

// The device-independent header of an image's rows, with its masks or its
// colour table. A negative height means rows from the top down.
struct TDibInfo {
    BITMAPINFOHEADER Header;
    RGBQUAD Colors[256];
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
    // For the calls that write the masks or the colour table back (GetDIBits).
    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(this); }
};
TDibInfo DibInfoOf(const TPixelFormat& format, int width, int height);

// Paints the part of image inside visible (in the image's own coordinates)
// with the image's top-left corner at (x, y) of dc, 1:1.
void PaintBitmap(HDC dc, int x, int y, const TBitmap& image, const RECT& visible);

// A device-dependent bitmap of the screen's format showing the image, and a
// palette of the image's colour table (empty when it has none).
TOwnedBitmap DeviceBitmapOf(const TBitmap& image);
TOwnedPalette PaletteOf(const TPixelFormat& format);

// A copy of a GDI bitmap: a device-independent section keeps its format and
// colour table; a device-dependent bitmap becomes 32 bits per pixel, read
// through palette when there is one. The bitmap itself is only read.
TBitmap BitmapFromHandle(HBITMAP bitmap, HPALETTE palette);
