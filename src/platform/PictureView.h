// The picture view: a rectangle of the form that shows at most one image,
// 1:1 from its top-left corner, and takes the image's size whenever both of
// its sides are above 0. It counts as showing a picture as soon as it holds
// an image, even an empty one.
#pragma once

#include <windows.h>

#include <optional>

#include "image/Bitmap.h"

class TPictureView {
public:
    TPictureView(int left, int top, int width, int height)
        : FLeft(left), FTop(top), FWidth(width), FHeight(height) {}

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

    bool HasPicture() const { return FPicture.has_value(); }
    const TBitmap& Picture() const { return *FPicture; }
    // Holds a copy of image from now on; when the copy cannot be made, the
    // view stays as it was.
    void SetPicture(const TBitmap& image);

    // Paints what of the view lies in dirty, the form's origin at origin.
    void Paint(HDC dc, POINT origin, const RECT& dirty) const;

private:
    int FLeft, FTop, FWidth, FHeight;
    std::optional<TBitmap> FPicture;
};
