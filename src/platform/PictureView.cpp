#include "platform/PictureView.h"

#include <algorithm>
#include <utility>

#include "platform/GdiBitmap.h"

void TPictureView::SetPicture(const TBitmap& image) {
    // The copy is made in full before the picture shown is let go of, so that
    // running out of memory on the way leaves the view as it was.
    TBitmap copy = image;
    FPicture = std::move(copy);
    if (image.Width() > 0 && image.Height() > 0) {
        FWidth = image.Width();
        FHeight = image.Height();
    }
}

void TPictureView::Paint(HDC dc, POINT origin, const RECT& dirty) const {
    if (!FPicture) return;
    const int x = origin.x + FLeft, y = origin.y + FTop;
    // The dirty rectangle in the picture's own coordinates, within the view.
    const RECT visible{dirty.left - x, dirty.top - y, dirty.right - x, dirty.bottom - y};
    const RECT inView{std::max<LONG>(visible.left, 0), std::max<LONG>(visible.top, 0),
                      std::min<LONG>(visible.right, FWidth),
                      std::min<LONG>(visible.bottom, FHeight)};
    PaintBitmap(dc, x, y, *FPicture, inView);
}
