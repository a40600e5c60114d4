// PNG pictures through the system's imaging component (WIC), which Windows
// and Wine carry: nothing of ours to ship. Needs COM on the calling thread
// (the application starts it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "image/Bitmap.h"

// The picture of a PNG file's bytes, 32 bits per pixel, transparent pixels
// laid over white; nothing when the bytes are no PNG that the system can
// decode, or one whose header (read by our own code, image/PngHeader.h)
// claims a picture the program does not take: the system never sees those.
// Raises EOutOfMemory when the picture cannot be held.
std::optional<TBitmap> DecodePng(const std::uint8_t* bytes, std::size_t size);
