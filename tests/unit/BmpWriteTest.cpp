#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <stdexcept>

#include "TestFiles.h"
#include "TestImages.h"
#include "TestPicture.h"
#include "base/Errors.h"
#include "image/BmpFileIo.h"
#include "image/BmpHeaders.h"
#include "image/BmpStreamIo.h"
#include "image/ByteOrder.h"
#include "image/MarginTrim.h"

namespace {

// Tries each file of the three folders and keeps those that load, so the round-trip test needs no
// list of its own of good and refused files. Paths come back folder by folder: g, then q, then b.
std::vector<std::filesystem::path> LoadableSuiteFiles() {
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"g", "q", "b"})
        for (const auto& path : SuiteFiles(folder)) try {
                // The load is only a trial and its picture is dropped. A refusal skips this file
                // alone, because the try block is the body of the inner loop; an exception that is
                // not an EPlatformError still ends the calling test.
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
        // A picture that still has its source bytes is compared with the file itself. Its pixels
        // are held in another format than the file's, so the comparisons below would not show that
        // the run-length file was kept.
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

// Pins each header field of the simplest case. 3 pixels of 4 bytes make a 12-byte row without
// padding, so two rows take 24 bytes and the file 54 + 24 = 78.
TEST(BmpWrite, DisplayFormatPictureLayout) {
    const TBitmap image = TTestPicture(3, 2).Dot(0, 1, RgbColor(1, 2, 3)); // bottom-left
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
    // The second stored row starts at 54 + 12 = 66 and is the top one. Its first pixel was not
    // dotted: white, with the fourth byte 0.
    EXPECT_EQ(Le32(&bytes[66]), 0x00FFFFFFu);
}

TEST(BmpWrite, EmptyPictureWritesNothing) {
    EXPECT_TRUE(BitmapBytes(TBitmap()).empty());
    // One side of zero is enough to make the picture empty; the width of 40 must not bring out a
    // header without rows.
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

// The 12-byte core header has to survive an edit as well as a plain save. It stores the width in
// 16 bits at 18, and its table entries take 3 bytes, so with 256 entries the rows start at 14 + 12
// + 768 = 794.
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

// At 24 bits the pixels do not index the table, yet it must be kept: the count of colours at 46
// says 256, and the rows move back by 1024 bytes to 1078.
TEST(BmpWrite, PaletteAboveEightBitsIsWrittenAsATable) {
    const TBitmap image = LoadBitmapFile(SuiteFile("g/rgb24pal.bmp"));
    const std::vector<std::uint8_t> bytes = BitmapBytes(image);
    EXPECT_EQ(Le32(&bytes[46]), 256u);
    EXPECT_EQ(Le32(&bytes[10]), 54u + 256u * 4u);
}

TEST(BmpWrite, ChangedRunLengthPictureIsAnOrdinaryPicture) {
    TBitmap image = LoadBitmapFile(SuiteFile("g/pal8rle.bmp"));
    // Setting even one pixel makes the source file's bytes out of date. If they were still
    // written, the saved file would be run-length coded and lack the change; instead the 32-bit
    // pixels are saved without compression.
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
    // The rows start at 54, 58 and 62, so their padding bytes are 57, 61 and 65. A leftover of the
    // neighbouring pixel, cropped away, would show here.
    for (const std::size_t pad : {57u, 61u, 65u}) EXPECT_EQ(bytes[pad], 0) << pad;
}

// 24 bits of random bytes, 1,001 pixels wide (a byte of padding a row) and
// tall enough for nine blocks of rows: where the process has a second
// processor, the rows are copied on a thread of their own.
TBitmap ManyBlocksPicture() {
    TPixelFormat format;
    format.BitCount = 24;
    TBitmap image(format, 1001, 3000);
    std::mt19937 random(7);
    for (int y = 0; y < image.Height(); ++y) {
        std::uint8_t* row = image.MutableScanLine(y);
        for (int i = 0; i < 3003; ++i) row[i] = static_cast<std::uint8_t>(random());
    }
    return image;
}

TEST(BmpWrite, APictureOfManyBlocksIsWrittenRowForRow) {
    const TBitmap image = ManyBlocksPicture();
    const std::vector<std::uint8_t> bytes = BitmapBytes(image);
    ASSERT_EQ(bytes.size(), 54u + 3004u * 3000u);
    for (int r = 0; r < image.Height(); ++r) {
        const std::uint8_t* row = bytes.data() + 54 + std::size_t(r) * 3004;
        const std::uint8_t* pixels = image.ScanLine(image.Height() - 1 - r);
        ASSERT_TRUE(std::equal(row, row + 3003, pixels)) << "file row " << r;
        ASSERT_EQ(row[3003], 0) << "padding of file row " << r;
    }
}

// The system's cache holds a file in pages: a write that begins or ends
// within one costs more. After the headers' and a first short block, every
// write but the last begins and ends on a whole 1 MiB of the file.
TEST(BmpWrite, TheBlocksOfRowsLieOnWholeMebibytesOfTheFile) {
    struct TWriteSizes : TOutputStream {
        void Write(const void*, std::size_t count) override { Sizes.push_back(count); }
        std::vector<std::size_t> Sizes;
    } sink;
    WriteBitmap(ManyBlocksPicture(), sink);
    constexpr std::size_t mebibyte = 1 << 20, total = 54 + 3004 * 3000;
    const std::vector<std::size_t> expected = {
        54,       mebibyte - 54, mebibyte, mebibyte, mebibyte,
        mebibyte, mebibyte,      mebibyte, mebibyte, total - 8 * mebibyte};
    EXPECT_EQ(sink.Sizes, expected);
}

TEST(BmpWrite, AFailingSinkRaisesTheWriteError) {
    const TBitmap small = LoadBitmapFile(SuiteFile("g/rgb24.bmp")), large = ManyBlocksPicture();
    const struct {
        const TBitmap& Image;
        std::size_t Limit;
    } cases[] = {{small, 0}, {small, 10}, {small, 54}, {small, 5000}, {large, 6u << 20}};
    for (const auto& c : cases) {
        TMemorySink sink(c.Limit);
        try {
            WriteBitmap(c.Image, sink);
            FAIL() << "no error at " << c.Limit;
        } catch (const EWriteError& error) {
            EXPECT_STREQ(error.what(), "ストリームへの書き込みエラー");
        }
    }
}

// Takes the format by value, so the caller's own copy keeps its flag.
TPixelFormat Os2(TPixelFormat format) {
    format.Os2Core = true;
    return format;
}

// Sizes that no memory here holds, through the headers alone. The file size
// field has 32 bits; a file that needs more is refused, not wrapped.
TEST(BmpWrite, FilesLargerThanTheSizeFieldHoldsAreRefused) {
    const int widest = std::numeric_limits<int>::max();
    TPixelFormat topDown = DisplayPixelFormat();
    topDown.TopDown = true;
    const TPixelFormat pal1 = IndexedFormat(1, {clBlack, clWhite});
    // 14 + 12 + 3 * 3 = 35 bytes before the rows: a file of exactly 2^32 - 1 bytes.
    TPixelFormat os2 = Os2(DisplayPixelFormat());
    os2.ColorTable.resize(3);
    struct TCase {
        const char* What;
        TPixelFormat Format;
        int Width, Height;
        std::uint32_t FileSize; // 0: refused
    };
    // The limits are met as closely as the row sizes allow. 54 + 4 * 1073741810 is 4294967294, and
    // one more row of 4 bytes passes 4294967295. A 1-bit row of 2^31 - 1 pixels is padded to 2^28
    // bytes, so 16 rows alone make 2^32. In the OS/2 case, 32771 * 4 * 32765 + 35 is exactly
    // 4294967295.
    const TCase cases[] = {
        {"32 bits, 2^32 - 2 bytes", DisplayPixelFormat(), 1, 1073741810, 4294967294u},
        {"32 bits, one row more", DisplayPixelFormat(), 1, 1073741811, 0},
        {"top-down, 2^32 - 2 bytes", topDown, 1, 1073741810, 4294967294u},
        {"1 bit, widest, 15 rows", pal1, widest, 15, 62u + 15u * (1u << 28)},
        {"1 bit, widest, 16 rows", pal1, widest, 16, 0},
        {"OS/2, 2^32 - 1 bytes", os2, 32771, 32765, 4294967295u},
        {"OS/2, one row more", os2, 32771, 32766, 0},
        {"widest and highest", DisplayPixelFormat(), widest, widest, 0},
    };
    for (const TCase& c : cases) {
        // Zero can stand for a refusal because a file with headers is never 0 bytes long.
        if (c.FileSize == 0) {
            EXPECT_THROW(BmpHeaders(c.Format, c.Width, c.Height), EWriteError) << c.What;
            continue;
        }
        const std::vector<std::uint8_t> h = BmpHeaders(c.Format, c.Width, c.Height);
        EXPECT_EQ(Le32(&h[2]), c.FileSize) << c.What;
        EXPECT_EQ(Le32(&h[10]), h.size()) << c.What; // the rows follow the headers
        // The core header has 16-bit sides at 18 and 20 and no image size field, so the checks
        // below, made for the 40-byte header, must be skipped.
        if (c.Format.Os2Core) {
            EXPECT_EQ(Le16(&h[18]), c.Width) << c.What;
            EXPECT_EQ(Le16(&h[20]), c.Height) << c.What;
            continue;
        }
        EXPECT_EQ(LeInt32(&h[18]), c.Width) << c.What;
        // A top-down picture is marked only by the sign of its height, so the field holds
        // -1073741810 for a height of 1073741810.
        EXPECT_EQ(LeInt32(&h[22]), c.Format.TopDown ? -c.Height : c.Height) << c.What;
        EXPECT_EQ(Le32(&h[34]), c.FileSize - h.size()) << c.What; // image size
    }
}

// A picture whose file would pass the 32-bit size field cannot even be
// made: no store larger than a 32-bit process can hold is taken (the
// refusal of such a file's headers is checked above, without a picture).
TEST(BmpWrite, APictureWhoseFileWouldPassFourGiBCannotBeMade) {
    // 2^31 - 1 pixels a row at 1 bit is 2^28 bytes; 16 rows pass 2^32.
    const int widest = std::numeric_limits<int>::max();
    EXPECT_THROW(
        TBitmap(IndexedFormat(1, {clBlack, clWhite}), widest, 16, TInitialPixels::Undefined),
        EOutOfMemory);
}

// The core header holds sides up to 65535; wider or higher OS/2 pictures
// are written with the 40-byte header and 4-byte table entries instead.
TEST(BmpWrite, OsTwoPicturesBeyondTheCoreHeaderGetTheWindowsHeader) {
    const TPixelFormat os2 = Os2(IndexedFormat(1, {clBlack, clWhite}));
    struct TCase {
        int Width, Height;
        std::uint32_t InfoSize;
    };
    // 65535 is the last side that fits in 16 bits, and either side alone past it changes the
    // header. At 1 bit even 65536 x 65536 needs only 8192 * 65536 = 2^29 bytes of rows, so the
    // file size limit plays no part.
    for (const TCase c : {TCase{65535, 65535, 12}, TCase{65536, 1, 40}, TCase{1, 65536, 40},
                          TCase{65536, 65536, 40}}) {
        const std::vector<std::uint8_t> h = BmpHeaders(os2, c.Width, c.Height);
        EXPECT_EQ(Le32(&h[14]), c.InfoSize) << c.Width << " x " << c.Height;
        // Two table entries follow the header: 14 + 12 + 2 * 3 = 32 bytes, or 14 + 40 + 2 * 4 =
        // 62.
        EXPECT_EQ(h.size(), 14 + c.InfoSize + 2 * (c.InfoSize == 12 ? 3 : 4))
            << c.Width << " x " << c.Height;
    }

    TBitmap image = LoadBitmapFile(SuiteFile("g/pal8os2.bmp"));
    // Cutting to two rows first keeps the widened picture small: 2 * 65536 bytes of pixels.
    image.Crop(0, 0, 127, 2);
    image.SetWidth(65536);
    const TBitmap again = BitmapFromBytes(BitmapBytes(image));
    EXPECT_FALSE(again.Format().Os2Core);
    EXPECT_EQ(again.Width(), 65536);
    // The formats as a whole differ now, since Os2Core is lost on the way through the file, so the
    // table and the colours are compared by themselves.
    EXPECT_EQ(again.Format().ColorTable, image.Format().ColorTable);
    EXPECT_EQ(Colors(again), Colors(image));
}

} // namespace
