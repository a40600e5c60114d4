// Decoded files against GDI: every pixel of every suite file that is not run-
// length coded must read as GetPixel reads it on a DIB section made from the
// file's own header, masks, table and pixel bytes.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "TestFiles.h"
#include "base/Errors.h"
#include "image/BmpFileIo.h"
#include "image/BmpStreamIo.h"
#include "image/ByteOrder.h"

namespace {

struct TDibSection {
    HBITMAP Bitmap = nullptr;
    void* Bits = nullptr;
    ~TDibSection() {
        if (Bitmap) DeleteObject(Bitmap);
    }
};

// The header block and bits of a file as the reader lays it out: the pixels
// at the file header's offset when that lies inside the file past the
// headers, the table entries before them (the rest black).
bool MakeDibSection(HDC dc, const std::vector<std::uint8_t>& file, const TBitmap& decoded,
                    TDibSection& dib) {
    const std::uint32_t headerSize = Le32(&file[14]);
    const bool core = headerSize == 12;
    const int bitCount = core ? Le16(&file[24]) : Le16(&file[28]);
    const std::uint32_t compression = core ? 0 : Le32(&file[30]);
    const std::uint32_t clrUsed = core ? 0 : Le32(&file[46]);
    const std::size_t masks = headerSize == 40 && compression == 3 ? 12 : 0;
    const std::size_t entrySize = core ? 3 : 4;
    const std::size_t entries = clrUsed ? clrUsed : bitCount <= 8 ? std::size_t{1} << bitCount : 0;
    const std::size_t tableStart = 14 + headerSize + masks;
    const std::uint32_t offset = Le32(&file[10]);
    std::size_t pixelStart = tableStart + entries * entrySize;
    std::size_t entriesInFile = entries;
    if (offset < file.size() && offset >= tableStart) {
        pixelStart = offset;
        entriesInFile = std::min(entries, (offset - tableStart) / entrySize);
    }
    std::vector<std::uint8_t> info(file.begin() + 14, file.begin() + tableStart);
    info.resize(tableStart - 14 + entries * entrySize, 0);
    std::memcpy(info.data() + (tableStart - 14), &file[tableStart], entriesInFile * entrySize);

    dib.Bitmap = CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(info.data()),
                                  DIB_RGB_COLORS, &dib.Bits, nullptr, 0);
    if (!dib.Bitmap) return false;
    const std::size_t imageBytes = RowBytes(decoded.Width(), bitCount) * decoded.Height();
    const std::size_t available = pixelStart < file.size() ? file.size() - pixelStart : 0;
    std::memset(dib.Bits, 0, imageBytes);
    std::memcpy(dib.Bits, file.data() + pixelStart, std::min(imageBytes, available));
    return true;
}

// Pixels where the DIB section selected into dc reads otherwise than image;
// the first one is reported.
int Differences(HDC dc, const TBitmap& image, const std::filesystem::path& path) {
    int differing = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (GetPixel(dc, x, y) != image.Pixel(x, y) && differing++ == 0)
                ADD_FAILURE() << path << " at " << x << "," << y << ": GDI " << std::hex
                              << GetPixel(dc, x, y) << ", ours " << image.Pixel(x, y);
    return differing;
}

struct TLoaded {
    std::filesystem::path Path;
    TBitmap Image;
};

// The suite's files that load (refused ones have nothing to compare), either
// the run-length coded ones or the others.
std::vector<TLoaded> LoadedSuiteFiles(bool runLength) {
    std::vector<TLoaded> loaded;
    for (const char* folder : {"g", "q", "b"})
        for (const auto& path : SuiteFiles(folder)) try {
                TBitmap image = LoadBitmapFile(path);
                if ((image.SourceFileBytes() != nullptr) == runLength)
                    loaded.push_back({path, image});
            } catch (const EPlatformError&) {
            }
    return loaded;
}

TEST(BmpPeer, EveryDecodedPixelReadsAsGetPixelReadsIt) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    int compared = 0;
    for (const auto& [path, image] : LoadedSuiteFiles(false)) {
        TDibSection dib;
        ASSERT_TRUE(MakeDibSection(dc, FileBytes(path), image, dib)) << path;
        HGDIOBJ old = SelectObject(dc, dib.Bitmap);
        EXPECT_EQ(Differences(dc, image, path), 0) << path;
        SelectObject(dc, old);
        ++compared;
    }
    DeleteDC(dc);
    EXPECT_GT(compared, 50);
}

// Run-length files: GDI decodes the file's own bits with SetDIBits into a
// black 32-bit DIB section, which must then read as our decoding does.
TEST(BmpPeer, RunLengthFilesDecodeAsGdiDecodesThem) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    int compared = 0;
    for (const auto& [path, image] : LoadedSuiteFiles(true)) {
        const std::vector<std::uint8_t> file = FileBytes(path);
        BITMAPINFOHEADER target{};
        target.biSize = sizeof target;
        target.biWidth = image.Width();
        target.biHeight = image.Height();
        target.biPlanes = 1;
        target.biBitCount = 32;
        TDibSection dib;
        dib.Bitmap = CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(&target),
                                      DIB_RGB_COLORS, &dib.Bits, nullptr, 0);
        ASSERT_NE(dib.Bitmap, nullptr);
        std::memset(dib.Bits, 0, RowBytes(image.Width(), 32) * image.Height());
        const std::uint32_t offset = Le32(&file[10]);
        const int lines = SetDIBits(dc, dib.Bitmap, 0, image.Height(), file.data() + offset,
                                    reinterpret_cast<const BITMAPINFO*>(&file[14]), DIB_RGB_COLORS);
        if (lines == 0) continue; // GDI refuses some damaged files outright
        HGDIOBJ old = SelectObject(dc, dib.Bitmap);
        EXPECT_EQ(Differences(dc, image, path), 0) << path;
        SelectObject(dc, old);
        ++compared;
    }
    DeleteDC(dc);
    EXPECT_GE(compared, 4);
}

} // namespace
