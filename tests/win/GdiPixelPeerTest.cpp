// Pixel reads against GDI itself: GetPixel on a DIB section of each format,
// filled with random values, must give what the image model reads.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <random>
#include <tuple>
#include <vector>

#include "TestImages.h"
#include "image/PixelCodec.h"
#include "image/RawPixel.h"
#include "platform/GdiHandles.h"

namespace {

// A BITMAPINFO with room for 256 colours, where the system's own declares one. 256 is the most an
// 8-bit format can index. For a BI_BITFIELDS bitmap the same space, right behind the header, holds
// the channel masks instead.
struct TDibInfo {
    BITMAPINFOHEADER Header;
    RGBQUAD Colors[256];
};

// Fields not set here stay zero. A colour table of more than 256 entries would run past the
// buffer.
std::vector<std::uint8_t> DibInfoOf(const TPixelFormat& format, int width, int height) {
    std::vector<std::uint8_t> info(sizeof(TDibInfo), 0);
    auto* dib = reinterpret_cast<TDibInfo*>(info.data());
    dib->Header.biSize = sizeof(BITMAPINFOHEADER);
    dib->Header.biWidth = width;
    dib->Header.biHeight = -height; // top-down, like the image model's rows
    dib->Header.biPlanes = 1;
    dib->Header.biBitCount = static_cast<WORD>(format.BitCount);
    dib->Header.biCompression =
        format.Compression == TCompression::BitFields ? BI_BITFIELDS : BI_RGB;
    if (format.Compression == TCompression::BitFields) {
        // GDI expects the masks in the order red, green, blue; they fill the first three 4-byte
        // colour entries.
        const DWORD masks[3] = {format.Masks.Red, format.Masks.Green, format.Masks.Blue};
        std::memcpy(dib->Colors, masks, sizeof masks);
    } else if (format.Indexed()) {
        // Zero would mean a full table, 256 entries at 8 bits, so a shorter one must give its
        // size.
        dib->Header.biClrUsed = static_cast<DWORD>(format.ColorTable.size());
        for (std::size_t i = 0; i < format.ColorTable.size(); ++i) {
            const TRgbQuad& q = format.ColorTable[i];
            dib->Colors[i] = {q.Blue, q.Green, q.Red, 0};
        }
    }
    return info;
}

TEST(GdiPeer, GetPixelReadsWhatTheModelReads) {
    // A fixed seed, so a mismatch comes back on the next run.
    std::mt19937 random(11);
    const int width = 37, height = 5;
    const TMemoryDc dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    std::vector<TNamedFormat> formats = EveryPixelFormat();
    // Masks GDI takes that no ordinary file has: all 32 bits, overlapping
    // channels, a gap inside a mask, channels of 1 to 3 bits.
    for (const auto& [name, bits, masks] :
         {std::tuple{"Whole", 32, TColorMasks{0xFFFFFFFF, 0xFF00, 0xFF}},
          {"Overlapping", 16, TColorMasks{0x0FF0, 0x00FF, 0xF000}},
          {"Gap", 32, TColorMasks{0xF00F, 0x0FF0, 0xFF0000}},
          {"Narrow", 16, TColorMasks{0x1, 0x6, 0x38}}}) {
        TPixelFormat format;
        format.BitCount = bits;
        format.Compression = TCompression::BitFields;
        format.Masks = masks;
        formats.push_back({name, format});
    }
    for (const TNamedFormat& f : formats) {
        const std::vector<std::uint8_t> info = DibInfoOf(f.Format, width, height);
        void* bits = nullptr;
        const TOwnedBitmap dib(CreateDIBSection(dc.get(),
                                                reinterpret_cast<const BITMAPINFO*>(info.data()),
                                                DIB_RGB_COLORS, &bits, nullptr, 0));
        ASSERT_TRUE(dib) << f.Name;
        // Must equal GDI's own row length, which is padded to 4 bytes: 37 pixels of 16 bits take
        // 74 bytes, padded to 76. Otherwise every row after the first would be read from the wrong
        // place.
        const std::size_t stride = RowBytes(width, f.Format.BitCount);
        auto* bytes = static_cast<std::uint8_t*>(bits);
        for (std::size_t i = 0; i < stride * height; ++i)
            bytes[i] = static_cast<std::uint8_t>(random());
        // GetPixel reads the bitmap selected into the dc. Declared after dib, the selection ends
        // first, as GDI does not delete a bitmap that is still selected.
        const TSelection selected(dc.get(), dib.get());
        const TPixelCodec codec(f.Format);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Both sides start from the same bytes: the model takes the raw value and turns it
                // into a colour, GDI does both itself.
                const std::uint32_t raw = ReadRawPixel(bytes + y * stride, x, f.Format.BitCount);
                ASSERT_EQ(codec.ColorOf(raw), GetPixel(dc.get(), x, y))
                    << f.Name << " raw " << std::hex << raw;
            }
    }
}

} // namespace
