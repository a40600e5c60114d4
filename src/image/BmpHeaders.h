// The headers of a bitmap file as the writer makes them, apart from the rows,
// so that the sizes they hold can be checked for pictures no memory holds.
#pragma once

#include <cstdint>
#include <vector>

#include "image/PixelFormat.h"

// File header, information header, masks and colour table of a picture of
// this format and size (both sides above 0), as one block. An OS/2 picture
// gets the 12-byte core header while its sides fit the header's 16-bit
// fields, the 40-byte header beyond: that holds all of it. Raises EWriteError
// when the file would be larger than its 32-bit size field can say, which
// also bounds every other field.
std::vector<std::uint8_t> BmpHeaders(const TPixelFormat& format, int width, int height);
