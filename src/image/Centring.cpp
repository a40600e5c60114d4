/*
 * Makes a fresh canvas of the target size and draws the source on it at offsets worked out from
 * the sizes passed in, not from the source itself.
 */
#include "image/Centring.h"

#include <limits>

#include "base/Errors.h"
#include "support/stdInt.h"

namespace {

// Refuses a side above the int range, which the cast would otherwise turn negative.
int CanvasSide(std::uint32_t side) {
    if (side > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) throw EOutOfMemory();
    return static_cast<int>(side);
}

} // namespace

TBitmap CentreOnCanvas(const TBitmap& source, int sourceWidth, int sourceHeight,
                       std::uint32_t targetWidth, std::uint32_t targetHeight) {
    TBitmap canvas;
    canvas.SetWidth(CanvasSide(targetWidth));
    canvas.SetHeight(CanvasSide(targetHeight));
    canvas.Draw(CenterOffset(targetWidth, static_cast<std::uint32_t>(sourceWidth)),
                CenterOffset(targetHeight, static_cast<std::uint32_t>(sourceHeight)), source);
    return canvas;
}
