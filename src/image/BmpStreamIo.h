// Windows bitmap files: reading and writing them as the program does.
//
// Reading keeps what the file says of its pixels (bit depth, colour table,
// masks, resolution, row order, OS/2 origin); run-length files are decoded
// into the display's format and keep the file's bytes attached, so that an
// unchanged picture saves back byte for byte.
#pragma once

#include <cstdint>
#include <limits>

#include "base/Streams.h"
#include "image/Bitmap.h"

struct TBmpReadLimits {
    // Pictures whose pixels would take more are refused with EOutOfMemory.
    std::uint64_t MaxPixelBytes = std::numeric_limits<std::uint64_t>::max();
};

// Reads a whole bitmap file from the stream. Raises EReadError when the file
// ends inside its headers or table, EInvalidGraphic when it is no bitmap the
// program reads, EOutOfMemory when its pixels cannot be held. A file of 0
// bytes gives an empty image; pixel data that ends early leaves zeros.
TBitmap ReadBitmap(TInputStream& in, const TBmpReadLimits& limits = {});

// Writes the image as a bitmap file: the attached run-length file unchanged,
// nothing for an empty image, else headers, table and rows padded to 4 bytes.
// An OS/2 picture keeps the OS/2 header while its sides fit it. Raises
// EWriteError before writing anything when the file would be larger than
// its 32-bit size field holds.
void WriteBitmap(const TBitmap& image, TOutputStream& out);
