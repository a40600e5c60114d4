// Run-length coded bitmap pixels (RLE8 and RLE4), decoded into an image.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "image/Bitmap.h"

// Decodes data into image (rows counted from the bottom, as the codes count
// them), writing the stored value rawOfIndex[i] for pixel value i. Pixels the
// codes skip keep what image held; codes that reach outside the picture are
// cut off there, and the data may end anywhere.
void DecodeRle(std::span<const std::uint8_t> data, int bitCount,
               const std::vector<std::uint32_t>& rawOfIndex, TBitmap& image);
