#include <gtest/gtest.h>

#include "TestFiles.h"
#include "TestImages.h"
#include "image/BmpFile.h"
#include "image/ByteOrder.h"
#include "image/MarginTrim.h"
#include "platform/Errors.h"

namespace {

std::vector<std::filesystem::path> LoadableSuiteFiles() {
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"g", "q", "b"})
        for (const auto& path : SuiteFiles(folder)) try {
                LoadBitmapFile(path);
                files.push_back(path);
            } catch (const EPlatformError&) {
            }
    return files;
}

TEST(BmpWrite, EveryLoadablePictureRoundTrips) {
    for (const auto& path : LoadableSuiteFiles()) {
        const TBitmap image = LoadBitmapFile(path);
        const std::vector<std::uint8_t> written = BitmapBytes(image);
        if (image.SourceFileBytes()) {
            EXPECT_EQ(written, FileBytes(path)) << path << ": run-length files save byte for byte";
            continue;
        }
        const TBitmap again = BitmapFromBytes(written);
        EXPECT_EQ(again.Format(), image.Format()) << path;
        EXPECT_EQ(Colors(again), Colors(image)) << path;
        // A second round gives the very same bytes.
        EXPECT_EQ(BitmapBytes(again), written) << path;
    }
}

TEST(BmpWrite, DisplayFormatPictureLayout) {
    TBitmap image;
    image.SetWidth(3);
    image.SetHeight(2);
    image.SetPixel(0, 1, RgbColor(1, 2, 3)); // bottom-left
    const std::vector<std::uint8_t> bytes = BitmapBytes(image);
    ASSERT_EQ(bytes.size(), 54u + 24u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(Le32(&bytes[2]), 78u);  // file size
    EXPECT_EQ(Le32(&bytes[6]), 0u);   // reserved
    EXPECT_EQ(Le32(&bytes[10]), 54u); // pixel data offset
    EXPECT_EQ(Le32(&bytes[14]), 40u);
    EXPECT_EQ(LeInt32(&bytes[18]), 3);
    EXPECT_EQ(LeInt32(&bytes[22]), 2);
    EXPECT_EQ(Le16(&bytes[26]), 1);
    EXPECT_EQ(Le16(&bytes[28]), 32);
    EXPECT_EQ(Le32(&bytes[30]), 0u);  // no compression
    EXPECT_EQ(Le32(&bytes[34]), 24u); // image size
    for (const std::size_t zero : {38u, 42u, 46u, 50u}) EXPECT_EQ(Le32(&bytes[zero]), 0u) << zero;
    // Bottom row first: blue, green, red, 0.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 54, bytes.begin() + 58),
              (std::vector<std::uint8_t>{3, 2, 1, 0}));
    EXPECT_EQ(Le32(&bytes[66]), 0x00FFFFFFu);
}

TEST(BmpWrite, EmptyPictureWritesNothing) {
    EXPECT_TRUE(BitmapBytes(TBitmap()).empty());
    EXPECT_TRUE(BitmapBytes(TBitmap(DisplayPixelFormat(), 40, 0)).empty());
}

TEST(BmpWrite, TrimmedPicturesKeepTheirFormat) {
    for (const char* name : {"g/pal8.bmp", "g/pal1bg.bmp", "g/pal4.bmp", "g/pal8topdown.bmp",
                             "g/rgb16-565pal.bmp", "g/rgb24pal.bmp", "g/pal8nonsquare.bmp"}) {
        TBitmap image = LoadBitmapFile(SuiteFile(name));
        // An off-centre window, so that rows start inside a byte for 1 and 4 bits.
        image.Crop(3, 5, 101, 20);
        const TBitmap again = BitmapFromBytes(BitmapBytes(image));
        EXPECT_EQ(again.Format(), image.Format()) << name;
        EXPECT_EQ(Colors(again), Colors(image)) << name;
    }
}

TEST(BmpWrite, OsTwoPicturesStayOsTwo) {
    TBitmap image = LoadBitmapFile(SuiteFile("g/pal8os2.bmp"));
    TrimBlankMargins(image);
    const std::vector<std::uint8_t> bytes = BitmapBytes(image);
    EXPECT_EQ(Le32(&bytes[14]), 12u);
    EXPECT_EQ(Le16(&bytes[18]), image.Width());
    EXPECT_EQ(Le32(&bytes[10]), 14u + 12u + 256u * 3u);
    EXPECT_EQ(bytes.size(), Le32(&bytes[10]) + RowBytes(image.Width(), 8) * image.Height());
    const TBitmap again = BitmapFromBytes(bytes);
    EXPECT_TRUE(again.Format().Os2Core);
    EXPECT_EQ(Colors(again), Colors(image));
}

TEST(BmpWrite, PaletteAboveEightBitsIsWrittenAsATable) {
    const TBitmap image = LoadBitmapFile(SuiteFile("g/rgb24pal.bmp"));
    const std::vector<std::uint8_t> bytes = BitmapBytes(image);
    EXPECT_EQ(Le32(&bytes[46]), 256u);
    EXPECT_EQ(Le32(&bytes[10]), 54u + 256u * 4u);
}

TEST(BmpWrite, ChangedRunLengthPictureIsAnOrdinaryPicture) {
    TBitmap image = LoadBitmapFile(SuiteFile("g/pal8rle.bmp"));
    image.SetPixel(0, 0, clBlack);
    const std::vector<std::uint8_t> bytes = BitmapBytes(image);
    EXPECT_EQ(Le16(&bytes[28]), 32);
    EXPECT_EQ(Le32(&bytes[30]), 0u);
    EXPECT_EQ(Colors(BitmapFromBytes(bytes)), Colors(image));
}

TEST(BmpWrite, RowPaddingIsZero) {
    TBitmap image = LoadBitmapFile(SuiteFile("g/rgb24.bmp"));
    image.Crop(10, 10, 1, 3); // 3 bytes of pixels and 1 of padding a row
    const std::vector<std::uint8_t> bytes = BitmapBytes(image);
    ASSERT_EQ(bytes.size(), 54u + 12u);
    for (const std::size_t pad : {57u, 61u, 65u}) EXPECT_EQ(bytes[pad], 0) << pad;
}

TEST(BmpWrite, AFailingSinkRaisesTheWriteError) {
    const TBitmap image = LoadBitmapFile(SuiteFile("g/rgb24.bmp"));
    for (const std::size_t limit : {0u, 10u, 54u, 5000u}) {
        TMemorySink sink(limit);
        try {
            WriteBitmap(image, sink);
            FAIL() << "no error at " << limit;
        } catch (const EWriteError& error) {
            EXPECT_STREQ(error.what(), "ストリームへの書き込みエラー");
        }
    }
}

} // namespace
