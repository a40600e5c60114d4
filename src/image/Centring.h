// Centring a picture on a larger white canvas.
#pragma once

#include <cstdint>

#include "image/Bitmap.h"

// A new white image of the target size in the display's format with source
// drawn on it, centred by CenterOffset on the sizes given (the caller's idea
// of the source's size). The caller makes sure the target is not smaller.
TBitmap CentreOnCanvas(const TBitmap& source, int sourceWidth, int sourceHeight,
                       std::uint32_t targetWidth, std::uint32_t targetHeight);
