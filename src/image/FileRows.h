// A picture's rows as its bitmap file holds them: each padded with zeros to
// 4 bytes and its unused low bits cleared, the bottom row first unless the
// picture is top-down.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/Bitmap.h"

class TFileRows {
public:
    explicit TFileRows(const TBitmap& image);

    std::uint64_t Bytes() const { return std::uint64_t{FStride} * FImage.Height(); }
    // Copies count bytes of the rows from byte from on (a piece may start
    // and end anywhere, within a row too).
    void Copy(std::uint64_t from, std::size_t count, std::uint8_t* out) const;

private:
    // Bytes at to at + count of row i.
    void CopyRowPart(int i, std::size_t at, std::size_t count, std::uint8_t* out) const;

    const TBitmap& FImage;
    std::size_t FStride, FPacked;
    int FSpareBits;
};
