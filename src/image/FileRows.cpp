/*
 * Serves the picture's rows as one run of bytes, a piece at a time. Copy cuts a request at row
 * ends, and CopyRowPart finds each row in memory and cleans spare bits and padding in the output
 * alone. The image is held by reference, so it must outlive the object.
 */
#include "image/FileRows.h"

#include <algorithm>
#include <cstring>

#include "image/PixelFormat.h"

TFileRows::TFileRows(const TBitmap& image)
    : FImage(image),
      FStride(static_cast<std::size_t>(RowBytes(image.Width(), image.Format().BitCount))),
      FPacked(static_cast<std::size_t>(PackedRowBytes(image.Width(), image.Format().BitCount))),
      FSpareBits(
          static_cast<int>(FPacked * 8 - std::uint64_t(image.Width()) * image.Format().BitCount)) {}

void TFileRows::Copy(std::uint64_t from, std::size_t count, std::uint8_t* out) const {
    while (count > 0) {
        const auto at = static_cast<std::size_t>(from % FStride);
        const std::size_t part = std::min(count, FStride - at);
        CopyRowPart(static_cast<int>(from / FStride), at, part, out);
        from += part;
        out += part;
        count -= part;
    }
}

void TFileRows::CopyRowPart(int i, std::size_t at, std::size_t count, std::uint8_t* out) const {
    const std::uint8_t* row =
        FImage.ScanLine(FImage.Format().TopDown ? i : FImage.Height() - 1 - i);
    const std::size_t end = at + count, pixelsEnd = std::min(end, FPacked);
    if (at < pixelsEnd) std::memcpy(out, row + at, pixelsEnd - at);
    // Only the piece with the row's last pixel byte has bits to clear: ten 1-bit pixels fill 2
    // bytes with 6 bits spare, so the mask is 0xC0.
    if (FSpareBits && at < FPacked && FPacked <= end)
        out[FPacked - 1 - at] &= static_cast<std::uint8_t>(0xFF << FSpareBits);
    const std::size_t paddingFrom = std::max(at, FPacked);
    if (paddingFrom < end) std::memset(out + (paddingFrom - at), 0, end - paddingFrom);
}
