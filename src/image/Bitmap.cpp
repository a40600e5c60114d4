#include "image/Bitmap.h"

#include <algorithm>
#include <cstring>

#include "base/ProgramFault.h"
#include "image/RawPixel.h"

namespace {

std::shared_ptr<TPixelStore> NewStore(int width, int height, int bitCount) {
    return std::make_shared<TPixelStore>(RowBytes(width, bitCount),
                                         static_cast<std::uint64_t>(height));
}

bool ByteAligned(int x, int bitCount) {
    return (static_cast<std::int64_t>(x) * bitCount) % 8 == 0;
}

std::size_t ByteOffset(int x, int bitCount) {
    return static_cast<std::size_t>(static_cast<std::int64_t>(x) * bitCount / 8);
}

// Copies count pixels of one bit count from src[sx...] to dst[dx...].
void CopyRawPixels(const std::uint8_t* src, int sx, std::uint8_t* dst, int dx, int count,
                   int bitCount) {
    if (ByteAligned(sx, bitCount) && ByteAligned(dx, bitCount) && ByteAligned(count, bitCount)) {
        std::memmove(dst + ByteOffset(dx, bitCount), src + ByteOffset(sx, bitCount),
                     ByteOffset(count, bitCount));
        return;
    }
    for (int i = 0; i < count; ++i)
        WriteRawPixel(dst, dx + i, bitCount, ReadRawPixel(src, sx + i, bitCount));
}

// Zeroes the bits of a stored row that lie past its last pixel, so that the
// padding of saved and copied rows is clean.
void ClearPadding(std::uint8_t* row, int width, int bitCount) {
    const auto packed = static_cast<std::size_t>(PackedRowBytes(width, bitCount));
    const auto padded = static_cast<std::size_t>(RowBytes(width, bitCount));
    const int usedBits = static_cast<int>((static_cast<std::int64_t>(width) * bitCount) % 8);
    if (usedBits != 0) row[packed - 1] &= static_cast<std::uint8_t>(0xFF << (8 - usedBits));
    std::memset(row + packed, 0, padded - packed);
}

// Three bytes of blue, green and red to four, the fourth 0.
void WidenRgb(const std::uint8_t* from, std::uint8_t* to, int count) {
    for (int i = 0; i < count; ++i, from += 3, to += 4) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        to[3] = 0;
    }
}

void CheckSize(int width, int height) {
    Expects(width >= 0 && height >= 0, "negative image size");
}

} // namespace

TBitmap::TBitmap(const TPixelFormat& format, int width, int height, TInitialPixels initial)
    : FWidth(width), FHeight(height) {
    CheckSize(width, height);
    SetFormat(format);
    if (Empty()) return;
    FStore = NewStore(width, height, FFormat.BitCount);
    if (initial == TInitialPixels::Zero) FStore->Clear();
}

void TBitmap::SetFormat(const TPixelFormat& format) {
    FFormat = format;
    FCodec = std::make_shared<const TPixelCodec>(FFormat);
}

void TBitmap::EnsureFormat() {
    if (FFormat.BitCount == 0) SetFormat(DisplayPixelFormat());
}

ColorValue TBitmap::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return clInvalid;
    return FCodec->ColorOf(ReadRawPixel(ScanLine(y), x, FFormat.BitCount));
}

void TBitmap::SetPixel(int x, int y, ColorValue color) {
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return;
    WriteRawPixel(MutableScanLine(y), x, FFormat.BitCount, FCodec->RawOf(color));
}

std::uint8_t* TBitmap::MutableScanLine(int y) {
    Changing();
    return FStore->Row(FTop + static_cast<std::size_t>(y)) + FLeft;
}

int TBitmap::RowsInBandFrom(int y) const {
    const std::size_t rows = FStore->RowsInBandFrom(FTop + static_cast<std::size_t>(y));
    return static_cast<int>(std::min<std::size_t>(rows, static_cast<std::size_t>(FHeight - y)));
}

void TBitmap::AttachSourceFileBytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes) {
    FSourceFileBytes = std::move(bytes);
}

void TBitmap::Changing() {
    FSourceFileBytes.reset();
    if (FStore && FStore.use_count() > 1) MakeOwnStore();
}

void TBitmap::MakeOwnStore() {
    const TBitmap shared = *this;
    CopyPixelsFrom(shared, 0, 0, FWidth, FHeight);
}

// Gives this image a compact store of its own holding the rectangle of source
// (same format) that starts at (left, top).
void TBitmap::CopyPixelsFrom(const TBitmap& source, int left, int top, int width, int height) {
    const int bitCount = FFormat.BitCount;
    auto store = NewStore(width, height, bitCount);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = store->Row(static_cast<std::size_t>(y));
        CopyRawPixels(source.ScanLine(top + y), left, row, 0, width, bitCount);
        ClearPadding(row, width, bitCount);
    }
    FStore = std::move(store);
    FTop = FLeft = 0;
    FWidth = width;
    FHeight = height;
}

// The window keeps the rectangle given (inside it, left edge on a byte);
// a window that would keep less than a third of its store gets its own.
void TBitmap::NarrowWindow(int left, int top, int width, int height) {
    const std::uint64_t kept = RowBytes(width, FFormat.BitCount) * std::uint64_t(height);
    if (kept * 3 < FStore->HeldBytes()) {
        const TBitmap whole = *this;
        CopyPixelsFrom(whole, left, top, width, height);
        return;
    }
    FTop += static_cast<std::size_t>(top);
    FLeft += ByteOffset(left, FFormat.BitCount);
    FWidth = width;
    FHeight = height;
}

void TBitmap::SetWidth(int width) {
    Reshape(width, FHeight);
}

void TBitmap::SetHeight(int height) {
    Reshape(FWidth, height);
}

void TBitmap::Reshape(int width, int height) {
    CheckSize(width, height);
    EnsureFormat();
    if (width == FWidth && height == FHeight) return;
    FSourceFileBytes.reset();
    const bool grows = width > FWidth || height > FHeight;
    if (width == 0 || height == 0) {
        FStore.reset();
        FTop = FLeft = 0;
    } else if (grows) {
        Grow(width, height);
    } else {
        // Shrinking narrows the window: the kept pixels stay where they are.
        NarrowWindow(0, 0, width, height);
    }
    FWidth = width;
    FHeight = height;
}

// A new store of the new size: the kept pixels copied, the rest white.
void TBitmap::Grow(int width, int height) {
    const int bitCount = FFormat.BitCount;
    const std::uint32_t white = FCodec->RawOf(clWhite);
    const int keptWidth = FStore ? std::min(width, FWidth) : 0;
    const int keptHeight = FStore ? std::min(height, FHeight) : 0;
    auto store = NewStore(width, height, bitCount);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = store->Row(static_cast<std::size_t>(y));
        const int kept = y < keptHeight ? keptWidth : 0;
        if (kept > 0) CopyRawPixels(ScanLine(y), 0, row, 0, kept, bitCount);
        FillRawPixels(row, kept, width - kept, bitCount, white);
        ClearPadding(row, width, bitCount);
    }
    FStore = std::move(store);
    FTop = FLeft = 0;
}

void TBitmap::Crop(int left, int top, int width, int height) {
    Expects(left >= 0 && top >= 0 && width >= 0 && height >= 0 && left + width <= FWidth &&
                top + height <= FHeight,
            "crop outside the image");
    if (left == 0 && top == 0 && width == FWidth && height == FHeight) return;
    FSourceFileBytes.reset();
    if (width == 0 || height == 0) {
        FStore.reset();
        FTop = FLeft = 0;
        FWidth = width;
        FHeight = height;
    } else if (ByteAligned(left, FFormat.BitCount)) {
        NarrowWindow(left, top, width, height);
    } else {
        const TBitmap whole = *this;
        CopyPixelsFrom(whole, left, top, width, height);
    }
}

void TBitmap::Draw(int x, int y, const TBitmap& source) {
    if (Empty() || source.Empty()) return;
    const int left = std::max(0, -x), top = std::max(0, -y);
    const int right =
        static_cast<int>(std::min<std::int64_t>(source.FWidth, std::int64_t{FWidth} - x));
    const int bottom =
        static_cast<int>(std::min<std::int64_t>(source.FHeight, std::int64_t{FHeight} - y));
    if (left >= right || top >= bottom) return;
    // Drawing an image onto itself: this copy keeps the old pixels, and the
    // first write below gives this image a store of its own.
    const TBitmap held = source;
    if (FFormat.SamePixelMeaning(held.FFormat)) {
        for (int j = top; j < bottom; ++j)
            CopyRawPixels(held.ScanLine(j), left, MutableScanLine(y + j), x + left, right - left,
                          FFormat.BitCount);
        return;
    }
    DrawConverted(x, y, held, left, top, right, bottom);
}

// Another format goes pixel by pixel through the colours. 24 bits onto 32
// bits of the same channels (a scan centred on the display's canvas) only
// adds a zero byte, so that one is a byte copy.
void TBitmap::DrawConverted(int x, int y, const TBitmap& source, int left, int top, int right,
                            int bottom) {
    const int sourceBits = source.FFormat.BitCount;
    if (sourceBits == 24 && FFormat.BitCount == 32 &&
        source.FFormat.EffectiveMasks() == FFormat.EffectiveMasks()) {
        for (int j = top; j < bottom; ++j)
            WidenRgb(source.ScanLine(j) + std::size_t(left) * 3,
                     MutableScanLine(y + j) + (std::size_t(x) + std::size_t(left)) * 4,
                     right - left);
        return;
    }
    std::vector<std::uint32_t> rawOfIndex;
    if (source.FFormat.Indexed())
        for (std::uint32_t i = 0; i < (1u << sourceBits); ++i)
            rawOfIndex.push_back(FCodec->RawOf(source.FCodec->ColorOf(i)));
    for (int j = top; j < bottom; ++j) {
        const std::uint8_t* from = source.ScanLine(j);
        std::uint8_t* to = MutableScanLine(y + j);
        for (int i = left; i < right; ++i) {
            const std::uint32_t raw = ReadRawPixel(from, i, sourceBits);
            const std::uint32_t converted =
                rawOfIndex.empty() ? FCodec->RawOf(source.FCodec->ColorOf(raw)) : rawOfIndex[raw];
            WriteRawPixel(to, x + i, FFormat.BitCount, converted);
        }
    }
}
