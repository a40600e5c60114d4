// TBitmap: a raster image with its pixel format.
//
// Invariants:
// - Width() and Height() are 0 or more; the image holds pixels only when both
//   are above 0 (an "empty" image can still be 40 x 0).
// - Pixels live in a TPixelStore in device-independent row layout, row 0 at
//   the top, in bands of rows (see PixelStore.h). The image looks at a window
//   of that store: its row y is the store's row FTop + y from byte FLeft on.
//   Rows are one stride apart only within a band (RowsInBandFrom). The
//   window's left edge always falls on a byte boundary, so ScanLine(y) is a
//   packed row whatever the bit count.
// - A window never holds a store much larger than itself: when what it keeps
//   is less than a third of the store, the kept pixels are copied out into a
//   store of their own (at most a third of a copy spent, at least two thirds
//   of the memory given back), so a picture keeps alive at most three times
//   its own pixels. A trim that keeps half a picture stays a free window.
// - Copies share the store. Whoever changes pixels first gets a store of its
//   own (MutableScanLine), so a change to one image never shows in another.
// - Bytes of the run-length file the image was read from stay attached only
//   while the image is unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "image/ColorValue.h"
#include "image/PixelCodec.h"
#include "image/PixelFormat.h"
#include "image/PixelStore.h"

enum class TInitialPixels {
    Zero,      // every byte 0
    Undefined, // the creator writes every byte of every row itself
};

class TBitmap {
public:
    // An empty 0 x 0 image with no pixel format yet.
    TBitmap() = default;
    // An image of the given format and size. Raises EOutOfMemory when the
    // pixels cannot be held, before anything is allocated.
    TBitmap(const TPixelFormat& format, int width, int height,
            TInitialPixels initial = TInitialPixels::Zero);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    const TPixelFormat& Format() const { return FFormat; }

    // The colour of pixel (x, y), as GetPixel reads it; clInvalid outside.
    ColorValue Pixel(int x, int y) const;
    // Gives pixel (x, y) the stored value nearest to color; outside: nothing.
    void SetPixel(int x, int y, ColorValue color);

    // Rows and columns that stay keep their pixels in place; new ones are
    // white (for a colour table, the entry nearest to white). An image without
    // a format takes the display's format.
    void SetWidth(int width);
    void SetHeight(int height);

    // Copies every pixel (i, j) of source to (x + i, y + j) where that lies
    // inside this image, by colour when the formats differ. The source may be
    // this image itself: the result is as if it had been copied first.
    void Draw(int x, int y, const TBitmap& source);

    // Keeps only the rectangle given, which must lie inside the image. Shares
    // the pixels where it can, so this costs nothing for most formats.
    void Crop(int left, int top, int width, int height);

    // Row y of the pixels (0 <= y < Height(), image not empty). Only its
    // first PackedRowBytes(Width(), bit count) bytes belong to the image.
    const std::uint8_t* ScanLine(int y) const { return FStore->Row(FTop + std::size_t(y)) + FLeft; }
    // The same row, for writing: the image first gets pixels of its own.
    std::uint8_t* MutableScanLine(int y);
    // Bytes from one row to the next within a band (at least the row size,
    // maybe more).
    std::size_t Stride() const { return FStore ? FStore->Stride() : 0; }
    // How many rows from y on (up to the last row) lie one stride apart.
    int RowsInBandFrom(int y) const;
    // The bytes of pixels this image keeps alive (shared ones included).
    std::uint64_t HeldBytes() const { return FStore ? FStore->HeldBytes() : 0; }

    // The bytes of the run-length file this image was read from, or null.
    const std::shared_ptr<const std::vector<std::uint8_t>>& SourceFileBytes() const {
        return FSourceFileBytes;
    }
    void AttachSourceFileBytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes);

private:
    void SetFormat(const TPixelFormat& format);
    void EnsureFormat();
    void Changing();
    void MakeOwnStore();
    void Reshape(int width, int height);
    void Grow(int width, int height);
    void DrawConverted(int x, int y, const TBitmap& source, int left, int top, int right,
                       int bottom);
    void CopyPixelsFrom(const TBitmap& source, int left, int top, int width, int height);
    void NarrowWindow(int left, int top, int width, int height);

    int FWidth = 0;
    int FHeight = 0;
    TPixelFormat FFormat;
    std::shared_ptr<const TPixelCodec> FCodec; // follows FFormat
    std::shared_ptr<TPixelStore> FStore;       // null while the image is empty
    std::size_t FTop = 0, FLeft = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> FSourceFileBytes;
};
