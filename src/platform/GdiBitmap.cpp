/*
 * Moves pixels between the image model and GDI in both directions. An image is stored in bands of
 * adjoining rows, so painting and reading both loop over bands and describe each transfer with a
 * header from DibInfoOf. PaintBitmap and DeviceBitmapOf share PaintRows, the one drawing to a
 * given context and the other to a new bitmap. BitmapFromHandle first settles the pixel format,
 * then allocates the image, then fills it through ReadRows. Failures of GDI while making or
 * reading bitmaps are thrown as exceptions.
 */
#include "platform/GdiBitmap.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/Errors.h"
#include "platform/Clipboard.h"
#include "platform/GdiHandles.h"

// Starts from zeros and fills in what the format calls for. The space after the header holds
// either three colour masks or a colour table, and GDI tells them apart by the compression and the
// bit count.
TDibInfo DibInfoOf(const TPixelFormat& format, int width, int height) {
    TDibInfo info{};
    info.Header.biSize = sizeof info.Header;
    info.Header.biWidth = width;
    info.Header.biHeight = height;
    info.Header.biPlanes = 1;
    info.Header.biBitCount = static_cast<WORD>(format.BitCount);
    if (format.Compression == TCompression::BitFields) {
        info.Header.biCompression = BI_BITFIELDS;
        const DWORD masks[3] = {format.Masks.Red, format.Masks.Green, format.Masks.Blue};
        std::memcpy(info.Colors, masks, sizeof masks);
    } else if (format.Indexed()) {
        // Colors has room for 256 entries, so a longer table is cut there.
        const std::size_t entries = std::min<std::size_t>(format.ColorTable.size(), 256);
        info.Header.biClrUsed = static_cast<DWORD>(entries);
        for (std::size_t i = 0; i < entries; ++i) {
            const TRgbQuad& q = format.ColorTable[i];
            info.Colors[i] = {q.Blue, q.Green, q.Red, 0};
        }
    }
    return info;
}

namespace {

// Paints rows [top, bottom) of the visible columns band by band: each call
// gets a top-down header over rows one stride apart, one stride wide, so the
// rows are painted where they are, without a copy. False when GDI refused.
bool PaintRows(HDC dc, int x, int y, const TBitmap& image, int left, int right, int top,
               int bottom) {
    const int bitCount = image.Format().BitCount;
    // GDI derives the row length from the width in the header, so the width is given as the whole
    // stride. A stride of 32 bytes at 24 bits gives 10 pixels, whose 30 bytes GDI rounds up to 32
    // again.
    const auto stridePixels =
        static_cast<int>(image.Stride() * 8 / static_cast<std::size_t>(bitCount));
    bool painted = true;
    for (int row = top; row < bottom;) {
        // Rows adjoin in memory just within a band, so one call must not run past its end. The
        // count must be above zero or the loop would not advance.
        const int rows = std::min(bottom - row, image.RowsInBandFrom(row));
        const TDibInfo info = DibInfoOf(image.Format(), stridePixels, -rows);
        // The source row is 0 because the pointer already starts at this band's first row, while
        // the column offset stays in the source x. A failed band is remembered, and the following
        // ones are still painted.
        painted &= SetDIBitsToDevice(dc, x + left, y + row, static_cast<DWORD>(right - left),
                                     static_cast<DWORD>(rows), left, 0, 0, static_cast<UINT>(rows),
                                     image.ScanLine(row), info.Info(), DIB_RGB_COLORS) != 0;
        row += rows;
    }
    return painted;
}

} // namespace

void PaintBitmap(HDC dc, int x, int y, const TBitmap& image, const RECT& visible) {
    // Clips to the image: with a width of 100, a visible range from -20 to 300 becomes 0 to 100.
    // This keeps PaintRows from reading outside the pixels.
    const int left = std::max<int>(0, visible.left), top = std::max<int>(0, visible.top);
    const int right = std::min<int>(image.Width(), visible.right);
    const int bottom = std::min<int>(image.Height(), visible.bottom);
    if (image.Empty() || left >= right || top >= bottom) return;
    PaintRows(dc, x, y, image, left, right, top, bottom);
}

TOwnedBitmap DeviceBitmapOf(const TBitmap& image) {
    const TWindowDc screen(nullptr);
    // Made from the screen's context, not the memory one: a new memory context holds a monochrome
    // bitmap, and a bitmap compatible with it would be monochrome too.
    TOwnedBitmap bitmap(CreateCompatibleBitmap(screen.get(), image.Width(), image.Height()));
    const TMemoryDc dc(CreateCompatibleDC(screen.get()));
    if (!bitmap || !dc) throw EOutOfResources();
    // Declared last, so it is undone first: the bitmap leaves the context before that is deleted
    // and before the caller receives it.
    const TSelection selected(dc.get(), bitmap.get());
    if (!PaintRows(dc.get(), 0, 0, image, 0, image.Width(), 0, image.Height()))
        throw EOutOfResources();
    return bitmap;
}

TOwnedPalette PaletteOf(const TPixelFormat& format) {
    const std::size_t entries = std::min<std::size_t>(format.ColorTable.size(), 256);
    if (entries == 0) return {};
    // LOGPALETTE declares a single entry; the 255 that follow it make room for the 256 allowed
    // above.
    struct {
        LOGPALETTE Header;
        PALETTEENTRY More[255];
    } palette{};
    palette.Header.palVersion = 0x300;
    palette.Header.palNumEntries = static_cast<WORD>(entries);
    PALETTEENTRY* entry = palette.Header.palPalEntry;
    for (std::size_t i = 0; i < entries; ++i) {
        const TRgbQuad& q = format.ColorTable[i];
        // Palette entries run red, green, blue, the reverse of the order in a DIB's colour table.
        entry[i] = {q.Red, q.Green, q.Blue, 0};
    }
    TOwnedPalette made(CreatePalette(&palette.Header));
    if (!made) throw EOutOfResources();
    return made;
}

namespace {

TPixelFormat FormatOfSection(const DIBSECTION& section, HDC dc, HBITMAP bitmap) {
    TPixelFormat format;
    format.BitCount = section.dsBmih.biBitCount;
    if (section.dsBmih.biCompression == BI_BITFIELDS) {
        format.Compression = TCompression::BitFields;
        format.Masks = {section.dsBitfields[0], section.dsBitfields[1], section.dsBitfields[2]};
    }
    format.XPelsPerMeter = section.dsBmih.biXPelsPerMeter;
    format.YPelsPerMeter = section.dsBmih.biYPelsPerMeter;
    if (format.Indexed()) {
        // GetDIBColorTable reads from the section selected in the context. The selection ends with
        // this block, which matters because GetDIBits later needs the bitmap not to be selected.
        const TSelection selected(dc, bitmap);
        RGBQUAD colors[256];
        // The section's own number of entries where GDI still knows it.
        const UINT declared = section.dsBmih.biClrUsed ? section.dsBmih.biClrUsed : 256;
        // A declared count of 0 means unspecified. A 4-bit section then yields the 16 colours GDI
        // returns, while one declaring 10 yields 10.
        const UINT entries = std::min(GetDIBColorTable(dc, 0, 256, colors), declared);
        for (UINT i = 0; i < entries; ++i)
            format.ColorTable.push_back(
                {colors[i].rgbBlue, colors[i].rgbGreen, colors[i].rgbRed, 0});
    }
    return format;
}

// Masks are accepted at 16 and 32 bits; a 24-bit section with masks, for instance, is refused and
// gets read in the display format instead.
bool IsUsableSectionFormat(const TPixelFormat& format) {
    return IsSupportedBitCount(format.BitCount) && (format.Compression == TCompression::Rgb ||
                                                    format.BitCount == 16 || format.BitCount == 32);
}

// Swaps rows from the outside inwards through one spare row. Of five rows, 0 and 4 change places,
// then 1 and 3, and row 2 stays; a single row is left alone.
void ReverseRows(std::uint8_t* first, int rows, std::size_t stride) {
    std::vector<std::uint8_t> spare(stride);
    for (int i = 0, j = rows - 1; i < j; ++i, --j) {
        std::uint8_t* a = first + static_cast<std::size_t>(i) * stride;
        std::uint8_t* b = first + static_cast<std::size_t>(j) * stride;
        std::memcpy(spare.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, spare.data(), stride);
    }
}

// The bitmap's rows into the image band by band. GetDIBits counts scan lines
// from the bottom of a bottom-up header; each band is fetched that way and
// turned the right way up where it lies.
bool ReadRows(HDC dc, HBITMAP bitmap, TBitmap& image) {
    const int height = image.Height();
    TDibInfo info = DibInfoOf(image.Format(), image.Width(), height);
    for (int y = 0; y < height;) {
        const int rows = image.RowsInBandFrom(y);
        std::uint8_t* first = image.MutableScanLine(y);
        const auto start = static_cast<UINT>(height - y - rows);
        // GDI pads rows to four bytes, so the image's stride must match that. Fewer lines than
        // asked for count as failure.
        if (GetDIBits(dc, bitmap, start, static_cast<UINT>(rows), first, info.Info(),
                      DIB_RGB_COLORS) != rows)
            return false;
        ReverseRows(first, rows, image.Stride());
        y += rows;
    }
    return true;
}

} // namespace

TBitmap BitmapFromHandle(HBITMAP bitmap, HPALETTE palette) {
    const TMemoryDc dc(CreateCompatibleDC(nullptr));
    if (!dc) throw EOutOfResources();
    DIBSECTION section{};
    // The returned size tells the kinds apart: a full DIBSECTION for a section, just the leading
    // BITMAP part for a device-dependent bitmap. The width and height are in that part, so they
    // are valid for both.
    const int described = GetObjectW(bitmap, sizeof section, &section);
    if (described == 0) throw UnsupportedClipboardData();
    const int width = section.dsBm.bmWidth, height = section.dsBm.bmHeight;
    TPixelFormat format = DisplayPixelFormat();
    if (described == sizeof(DIBSECTION)) {
        const TPixelFormat own = FormatOfSection(section, dc.get(), bitmap);
        if (IsUsableSectionFormat(own)) format = own;
    }
    // The pixels may start undefined because ReadRows overwrites the rows, and a failure throws
    // before the image is returned.
    TBitmap image(format, width, height, TInitialPixels::Undefined);
    if (image.Empty()) return image;
    // An indexed section brings its own colour table, so the palette is left out there.
    const TPaletteSelection selected(dc.get(), format.Indexed() ? nullptr : palette);
    if (!ReadRows(dc.get(), bitmap, image)) throw EOutOfResources();
    return image;
}
