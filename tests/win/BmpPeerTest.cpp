// Decoded files against GDI: every pixel of every suite file that is not run-
// length coded must read as GetPixel reads it on a DIB section that GDI makes
// from the file's own headers, masks and table, with the pixel bytes from
// where the file header says they start.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "TestFiles.h"
#include "base/Errors.h"
#include "image/BmpFileIo.h"
#include "image/BmpStreamIo.h"
#include "image/ByteOrder.h"
#include "platform/GdiHandles.h"

namespace {

// A DIB section and its pixel bytes, which GDI frees with it.
struct TDibSection {
    TOwnedBitmap Bitmap;
    void* Bits = nullptr;
};

TDibSection CreateSection(HDC dc, const BITMAPINFO* info) {
    TDibSection section;
    section.Bitmap.reset(CreateDIBSection(dc, info, DIB_RGB_COLORS, &section.Bits, nullptr, 0));
    return section;
}

// A file's bytes with zeros after them: GDI reads the whole colour table
// that the header declares, and run-length codes up to their end, even where
// a damaged file stops before.
struct TFileBytes {
    std::vector<std::uint8_t> Padded;
    std::size_t Size;     // of the file itself
    std::uint32_t Offset; // of the pixels, as the file header says
};

TFileBytes PaddedFileBytes(const std::filesystem::path& path) {
    TFileBytes file{FileBytes(path), 0, 0};
    file.Size = file.Padded.size();
    file.Padded.resize(file.Size + 256 * 4 + 12);
    file.Offset = Le32(&file.Padded[10]);
    return file;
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

// A file whose pixels do not all lie where its header says (data cut short)
// has no answer from GDI; what the reader makes of those is checked on files
// written out by hand (BmpRead.PixelDataEndingEarlyLeavesZeros and the cases
// of the data offset).
TEST(BmpPeer, EveryDecodedPixelReadsAsGetPixelReadsIt) {
    const TMemoryDc dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    int compared = 0, cutShort = 0;
    for (const auto& [path, image] : LoadedSuiteFiles(false)) {
        const TFileBytes file = PaddedFileBytes(path);
        const std::size_t imageBytes =
            RowBytes(image.Width(), image.Format().BitCount) * std::size_t(image.Height());
        if (file.Offset + imageBytes > file.Size) {
            ++cutShort;
            continue;
        }
        const TDibSection dib =
            CreateSection(dc.get(), reinterpret_cast<const BITMAPINFO*>(&file.Padded[14]));
        ASSERT_TRUE(dib.Bitmap) << path;
        std::memcpy(dib.Bits, &file.Padded[file.Offset], imageBytes);
        const TSelection selected(dc.get(), dib.Bitmap.get());
        EXPECT_EQ(Differences(dc.get(), image, path), 0) << path;
        ++compared;
    }
    EXPECT_GT(compared, 50);
    EXPECT_LE(cutShort, 2) << "files GDI could not be asked about";
}

// Run-length files: GDI decodes the file's own bits with SetDIBits into a
// black 32-bit DIB section, which must then read as our decoding does.
TEST(BmpPeer, RunLengthFilesDecodeAsGdiDecodesThem) {
    const TMemoryDc dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    int compared = 0;
    for (const auto& [path, image] : LoadedSuiteFiles(true)) {
        const TFileBytes file = PaddedFileBytes(path);
        if (file.Offset >= file.Size) continue; // no codes where the header says
        BITMAPINFOHEADER target{};
        target.biSize = sizeof target;
        target.biWidth = image.Width();
        target.biHeight = image.Height();
        target.biPlanes = 1;
        target.biBitCount = 32;
        const TDibSection dib =
            CreateSection(dc.get(), reinterpret_cast<const BITMAPINFO*>(&target));
        ASSERT_TRUE(dib.Bitmap) << path;
        std::memset(dib.Bits, 0, RowBytes(image.Width(), 32) * std::size_t(image.Height()));
        const int lines =
            SetDIBits(dc.get(), dib.Bitmap.get(), 0, image.Height(), &file.Padded[file.Offset],
                      reinterpret_cast<const BITMAPINFO*>(&file.Padded[14]), DIB_RGB_COLORS);
        if (lines == 0) continue; // GDI refuses some damaged files outright
        const TSelection selected(dc.get(), dib.Bitmap.get());
        EXPECT_EQ(Differences(dc.get(), image, path), 0) << path;
        ++compared;
    }
    EXPECT_GE(compared, 4);
}

} // namespace
