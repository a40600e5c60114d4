#include <gtest/gtest.h>

#include <functional>

#include "BmpFuzzBudget.h"
#include "ErrorText.h"
#include "TestFiles.h"
#include "TestImages.h"
#include "base/Errors.h"
#include "base/FileStreams.h"
#include "image/BmpFileIo.h"
#include "image/BmpStreamIo.h"
#include "image/ByteOrder.h"
#include "image/MarginTrim.h"

namespace {

const std::string invalid = "ビットマップイメージが不正です";
const std::string readError = "ストリームからの読み込みエラー";
const std::string outOfMemory = "メモリが不足しています";

struct TGoodFile {
    const char* Name;
    int Width, Height, BitCount;
    TCompression Compression;
    std::size_t TableEntries;
    bool Os2Core, TopDown, RunLength;
};

// Every good file of the suite loads with the format its headers give.
TEST(BmpSuite, GoodFilesLoadWithTheirFormat) {
    const auto rgb = TCompression::Rgb, bf = TCompression::BitFields;
    const TGoodFile files[] = {
        {"pal1.bmp", 127, 64, 1, rgb, 2, false, false, false},
        {"pal1bg.bmp", 127, 64, 1, rgb, 2, false, false, false},
        {"pal1wb.bmp", 127, 64, 1, rgb, 2, false, false, false},
        {"pal4.bmp", 127, 64, 4, rgb, 12, false, false, false},
        {"pal4gs.bmp", 127, 64, 4, rgb, 12, false, false, false},
        {"pal4rle.bmp", 127, 64, 32, rgb, 0, false, false, true},
        {"pal8-0.bmp", 127, 64, 8, rgb, 256, false, false, false},
        {"pal8.bmp", 127, 64, 8, rgb, 252, false, false, false},
        {"pal8gs.bmp", 127, 64, 8, rgb, 252, false, false, false},
        {"pal8nonsquare.bmp", 127, 32, 8, rgb, 252, false, false, false},
        {"pal8os2.bmp", 127, 64, 8, rgb, 256, true, false, false},
        {"pal8rle.bmp", 127, 64, 32, rgb, 0, false, false, true},
        {"pal8topdown.bmp", 127, 64, 8, rgb, 252, false, true, false},
        {"pal8v4.bmp", 127, 64, 8, rgb, 252, false, false, false},
        {"pal8v5.bmp", 127, 64, 8, rgb, 252, false, false, false},
        {"pal8w124.bmp", 124, 61, 8, rgb, 252, false, false, false},
        {"pal8w125.bmp", 125, 62, 8, rgb, 252, false, false, false},
        {"pal8w126.bmp", 126, 63, 8, rgb, 252, false, false, false},
        {"rgb16-565.bmp", 127, 64, 16, bf, 0, false, false, false},
        {"rgb16-565pal.bmp", 127, 64, 16, bf, 256, false, false, false},
        {"rgb16.bmp", 127, 64, 16, rgb, 0, false, false, false},
        {"rgb16bfdef.bmp", 127, 64, 16, bf, 0, false, false, false},
        {"rgb24.bmp", 127, 64, 24, rgb, 0, false, false, false},
        {"rgb24pal.bmp", 127, 64, 24, rgb, 256, false, false, false},
        {"rgb32.bmp", 127, 64, 32, rgb, 0, false, false, false},
        {"rgb32bf.bmp", 127, 64, 32, bf, 0, false, false, false},
        {"rgb32bfdef.bmp", 127, 64, 32, bf, 0, false, false, false},
    };
    EXPECT_EQ(std::size(files), SuiteFiles("g").size()) << "a good file without a row here";
    for (const TGoodFile& f : files) {
        const TBitmap image = LoadBitmapFile(SuiteFile(std::string("g/") + f.Name));
        EXPECT_EQ(image.Width(), f.Width) << f.Name;
        EXPECT_EQ(image.Height(), f.Height) << f.Name;
        EXPECT_EQ(image.Format().BitCount, f.BitCount) << f.Name;
        EXPECT_EQ(image.Format().Compression, f.Compression) << f.Name;
        EXPECT_EQ(image.Format().ColorTable.size(), f.TableEntries) << f.Name;
        EXPECT_EQ(image.Format().Os2Core, f.Os2Core) << f.Name;
        EXPECT_EQ(image.Format().TopDown, f.TopDown) << f.Name;
        EXPECT_EQ(image.SourceFileBytes() != nullptr, f.RunLength) << f.Name;
    }
}

// The suite draws one picture in many encodings: every encoding of the same
// colours must give the same pixels as the plainest one.
TEST(BmpSuite, EveryEncodingOfAPictureReadsTheSame) {
    const std::vector<std::vector<const char*>> groups = {
        {"g/rgb24.bmp", "g/rgb24pal.bmp", "g/rgb32.bmp", "g/rgb32bf.bmp", "g/rgb32bfdef.bmp",
         "q/rgb32-xbgr.bmp", "q/rgb32h52.bmp", "q/rgb32fakealpha.bmp", "q/rgb24prof.bmp"},
        {"g/pal8.bmp", "g/pal8-0.bmp", "g/pal8topdown.bmp", "g/pal8os2.bmp", "g/pal8v4.bmp",
         "g/pal8v5.bmp", "g/pal8rle.bmp", "q/pal8offs.bmp", "q/pal8os2sp.bmp", "q/pal8os2-hs.bmp",
         "q/pal8os2-sz.bmp", "q/pal8os2v2-40sz.bmp"},
        {"g/pal4.bmp", "g/pal4rle.bmp"},
        {"g/rgb16.bmp", "g/rgb16bfdef.bmp", "q/rgb16faketrns.bmp"},
        {"g/rgb16-565.bmp", "g/rgb16-565pal.bmp"},
    };
    for (const auto& group : groups) {
        const std::vector<ColorValue> expected = Colors(LoadBitmapFile(SuiteFile(group[0])));
        for (const char* name : group)
            EXPECT_EQ(Colors(LoadBitmapFile(SuiteFile(name))), expected)
                << name << " vs " << group[0];
    }
}

// A few pixels of the plain picture, read off its bytes by hand: the top-left
// corner is red, the middle white, and the 8-bit version agrees.
TEST(BmpSuite, KnownPixels) {
    const TBitmap rgb24 = LoadBitmapFile(SuiteFile("g/rgb24.bmp"));
    EXPECT_EQ(rgb24.Pixel(0, 0), RgbColor(255, 0, 0));
    EXPECT_EQ(rgb24.Pixel(63, 32), clWhite);
    const TBitmap pal1 = LoadBitmapFile(SuiteFile("g/pal1bg.bmp"));
    EXPECT_EQ(pal1.Pixel(0, 0), RgbColor(0x40, 0xFF, 0x40));
    const TBitmap pal8 = LoadBitmapFile(SuiteFile("g/pal8.bmp"));
    EXPECT_EQ(pal8.Pixel(0, 0), rgb24.Pixel(0, 0));
    EXPECT_EQ(pal8.Pixel(63, 32), clWhite);
}

struct TBadFile {
    const char* Name;
    const char* Error; // nullptr: loads
};

// Bad files are refused with the right text or load without harm.
TEST(BmpSuite, BadFilesAreRefusedOrLoadHarmlessly) {
    const TBadFile files[] = {
        {"badbitcount.bmp", "ビットマップイメージが不正です"},
        {"badbitssize.bmp", nullptr},
        {"baddens1.bmp", nullptr},
        {"baddens2.bmp", nullptr},
        {"badfilesize.bmp", nullptr},
        {"badheadersize.bmp", nullptr},
        {"badpalettesize.bmp", "ビットマップイメージが不正です"},
        {"badplanes.bmp", "ビットマップイメージが不正です"},
        {"badrle.bmp", nullptr},
        {"badrle4.bmp", nullptr},
        {"badrle4bis.bmp", nullptr},
        {"badrle4ter.bmp", nullptr},
        {"badrlebis.bmp", nullptr},
        {"badrleter.bmp", nullptr},
        {"badwidth.bmp", "ビットマップイメージが不正です"},
        {"pal8badindex.bmp", nullptr},
        {"reallybig.bmp", "メモリが不足しています"},
        {"rgb16-880.bmp", "ビットマップイメージが不正です"}, // no blue: the system refuses it
        {"rletopdown.bmp", "ビットマップイメージが不正です"},
        {"shortfile.bmp", nullptr},
    };
    EXPECT_EQ(std::size(files), SuiteFiles("b").size()) << "a bad file without a row here";
    for (const TBadFile& f : files) {
        const auto load = [&] { LoadBitmapFile(SuiteFile(std::string("b/") + f.Name)); };
        EXPECT_EQ(ErrorOf(load), f.Error ? f.Error : "no error") << f.Name;
    }
}

TEST(BmpSuite, QuestionableFilesLoadOrAreRefusedWithAPlatformError) {
    for (const auto& path : SuiteFiles("q")) {
        try {
            const TBitmap image = LoadBitmapFile(path);
            EXPECT_GT(image.Width(), 0) << path;
        } catch (const EPlatformError& error) {
            const std::string text = error.what();
            EXPECT_TRUE(text == invalid || text == readError || text == outOfMemory)
                << path << ": " << text;
        }
    }
}

// Files that once broke the reader (found by fuzzing), kept so they stay
// harmless, and the big picture of the next test.
TEST(BmpFindings, EarlierFindingsReadWithoutHarm) {
    for (const auto& path : FixtureFiles("bmp")) {
        try {
            TBitmap image = LoadBitmapFile(path);
            BitmapBytes(image);
            TrimBlankMargins(image);
            BitmapBytes(image);
        } catch (const EPlatformError&) {
        }
    }
}

// The fuzz target refuses pictures past its budget, so the reader's road for
// big ones is tested here: 4001 x 800 at 24 bits (9.6 MB of rows) in a file
// of 70 KB that holds the bottom 6 rows (red, white ..., blue) and 10 green
// pixels of the next. The sixth row runs past the reader's buffer.
TEST(BmpFindings, PictureBeyondTheFuzzBudgetReadsInFull) {
    const std::vector<std::uint8_t> bytes =
        FileBytes(FixtureFile("bmp/big-picture-short-file.bmp"));
    TMemoryInputStream limited(bytes);
    EXPECT_THROW(ReadBitmap(limited, fuzzReadLimits), EOutOfMemory);

    TBitmap image = BitmapFromBytes(bytes);
    ASSERT_EQ(image.Width(), 4001);
    ASSERT_EQ(image.Height(), 800);
    EXPECT_EQ(image.Format().BitCount, 24);
    const ColorValue red = RgbColor(255, 0, 0), blue = RgbColor(0, 0, 255);
    for (const int y : {799, 794}) {
        EXPECT_EQ(image.Pixel(0, y), red) << y;
        EXPECT_EQ(image.Pixel(2000, y), clWhite) << y;
        EXPECT_EQ(image.Pixel(4000, y), blue) << y;
    }
    EXPECT_EQ(image.Pixel(9, 793), RgbColor(0, 255, 0));
    EXPECT_EQ(image.Pixel(10, 793), clBlack); // the file ends here
    EXPECT_EQ(image.Pixel(4000, 0), clBlack);
    TrimBlankMargins(image); // black margins: the rows from the file stay
    EXPECT_EQ(image.Width(), 4001);
    EXPECT_EQ(image.Height(), 7);
}

TEST(BmpSuite, PixelsPastTheTableReadBlack) {
    const TBitmap image = LoadBitmapFile(SuiteFile("b/pal8badindex.bmp"));
    ASSERT_EQ(image.Format().ColorTable.size(), 101u);
    bool sawBlackPastTable = false;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (image.ScanLine(y)[x] >= 101) {
                ASSERT_EQ(image.Pixel(x, y), clBlack);
                sawBlackPastTable = true;
            }
    EXPECT_TRUE(sawBlackPastTable);
}

// The file and information headers of an 8-bit file; its colour table of
// that many entries follows them.
void PutHeaders8(std::vector<std::uint8_t>& out, std::uint32_t fileSize, std::uint32_t width,
                 std::uint32_t height, std::uint32_t compression, std::uint32_t imageSize,
                 std::uint32_t entries) {
    PutLe16(out, 'B' | 'M' << 8);
    PutLe32(out, fileSize);
    PutLe32(out, 0);
    PutLe32(out, 14 + 40 + 4 * entries);
    for (const std::uint32_t field : {40u, width, height}) PutLe32(out, field);
    PutLe16(out, 1);
    PutLe16(out, 8);
    for (const std::uint32_t field : {compression, imageSize, 0u, 0u, entries, 0u})
        PutLe32(out, field);
}

// A 2 x 2 file, 8 bits per pixel with a 2-entry table, to be spoilt field by field.
struct TSmallFile {
    std::vector<std::uint8_t> Bytes;
    TSmallFile() {
        PutHeaders8(Bytes, 14 + 40 + 8 + 8, 2, 2, 0, 8, 2);
        Bytes.insert(Bytes.end(), {0, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0}); // red, white
        Bytes.insert(Bytes.end(), {1, 0, 0, 0, 0, 1, 0, 0});             // bottom row first
    }
    void Set32(std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) Bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    void Set16(std::size_t at, std::uint16_t value) {
        Bytes[at] = static_cast<std::uint8_t>(value);
        Bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }
};

TEST(BmpRead, SmallFileReadsRowsBottomUp) {
    const TBitmap image = BitmapFromBytes(TSmallFile().Bytes);
    const ColorValue red = RgbColor(255, 0, 0);
    EXPECT_EQ(Colors(image), (std::vector<ColorValue>{red, clWhite, clWhite, red}));
}

TEST(BmpRead, SpoiltFieldsGiveTheirErrors) {
    struct TCase {
        const char* What;
        std::function<void(TSmallFile&)> Spoil;
        const std::string& Error;
    };
    const TCase cases[] = {
        {"not BM", [](TSmallFile& f) { f.Bytes[1] = 'A'; }, invalid},
        {"short file header", [](TSmallFile& f) { f.Bytes.resize(13); }, readError},
        {"no header size", [](TSmallFile& f) { f.Bytes.resize(16); }, readError},
        {"ends inside the header", [](TSmallFile& f) { f.Bytes.resize(40); }, readError},
        {"ends inside the table", [](TSmallFile& f) { f.Bytes.resize(58); }, readError},
        {"header of 20 bytes", [](TSmallFile& f) { f.Set32(14, 20); }, invalid},
        {"OS/2 2 header", [](TSmallFile& f) { f.Set32(14, 64); }, invalid},
        {"two planes", [](TSmallFile& f) { f.Set16(26, 2); }, invalid},
        {"2 bits per pixel", [](TSmallFile& f) { f.Set16(28, 2); }, invalid},
        {"JPEG inside", [](TSmallFile& f) { f.Set32(30, 4); }, invalid},
        {"RLE4 at 8 bits", [](TSmallFile& f) { f.Set32(30, 2); }, invalid},
        {"bit fields at 8 bits", [](TSmallFile& f) { f.Set32(30, 3); }, invalid},
        {"257 colours", [](TSmallFile& f) { f.Set32(46, 257); }, invalid},
        {"zero width", [](TSmallFile& f) { f.Set32(18, 0); }, invalid},
        {"negative width", [](TSmallFile& f) { f.Set32(18, 0xFFFFFFFE); }, invalid},
        {"zero height", [](TSmallFile& f) { f.Set32(22, 0); }, invalid},
        {"top-down RLE", [](TSmallFile& f) { f.Set32(30, 1), f.Set32(22, 0xFFFFFFFE); }, invalid},
        {"pixels past memory",
         [](TSmallFile& f) { f.Set32(18, 0x7FFFFFFF), f.Set32(22, 0x7FFFFFFF); }, outOfMemory},
    };
    for (const TCase& c : cases) {
        TSmallFile file;
        c.Spoil(file);
        EXPECT_EQ(ErrorOf([&] { BitmapFromBytes(file.Bytes); }), c.Error) << c.What;
    }
}

TEST(BmpRead, EmptyFileGivesAnEmptyImage) {
    const TBitmap image = BitmapFromBytes({});
    EXPECT_TRUE(image.Empty());
}

TEST(BmpRead, PixelDataEndingEarlyLeavesZeros) {
    TSmallFile file;
    file.Bytes.resize(file.Bytes.size() - 5); // the top row is cut short
    const TBitmap image = BitmapFromBytes(file.Bytes);
    const ColorValue red = RgbColor(255, 0, 0);
    EXPECT_EQ(Colors(image), (std::vector<ColorValue>{red, red, clWhite, red}));
}

// Rows are read many at a time: a picture of several blocks' rows, each row
// its own bytes, lands row for row in either row order, and a file cut
// inside a row of a later block keeps that row's first bytes and zeros after.
TEST(BmpRead, RowsReadInBlocksLandInTheirPlaces) {
    constexpr int width = 701, height = 900; // 2,104 bytes a row, 1.9 MB
    TPixelFormat format;
    format.BitCount = 24;
    for (const bool topDown : {false, true}) {
        format.TopDown = topDown;
        TBitmap picture(format, width, height);
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = picture.MutableScanLine(y);
            for (int i = 0; i < width * 3; ++i) row[i] = std::uint8_t(y * 7 + i);
        }
        std::vector<std::uint8_t> bytes = BitmapBytes(picture);
        ASSERT_EQ(Colors(BitmapFromBytes(bytes)), Colors(picture)) << topDown;
        const std::size_t stride = 2104, headers = bytes.size() - stride * height;
        const int cutRow = 777; // in file order
        bytes.resize(headers + stride * cutRow + 10);
        const TBitmap cut = BitmapFromBytes(bytes);
        for (int fileRow = cutRow - 1; fileRow <= cutRow + 1; ++fileRow) {
            const int y = topDown ? fileRow : height - 1 - fileRow;
            const std::uint8_t* row = cut.ScanLine(y);
            for (int i = 0; i < width * 3; ++i) {
                const bool held = fileRow < cutRow || (fileRow == cutRow && i < 10);
                ASSERT_EQ(row[i], held ? std::uint8_t(y * 7 + i) : 0)
                    << topDown << " row " << fileRow << " byte " << i;
            }
        }
    }
}

// Run-length codes that reach past a row's end are cut off there, and what
// follows in the same line is dropped until the end-of-line code.
TEST(BmpRead, RunLengthCodesPastTheRowEndAreCutOff) {
    std::vector<std::uint8_t> file;
    PutHeaders8(file, 0, 3, 2, 1, 0, 3); // the reader takes the file's size from the stream
    file.insert(file.end(), {0, 0, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0}); // black, red, white
    file.insert(file.end(), {5, 1, 2, 2, 0, 0});       // bottom row: a run of 5, then one of 2
    file.insert(file.end(), {0, 4, 2, 1, 2, 2, 0, 1}); // top row: 4 pixels given one by one
    const TBitmap image = BitmapFromBytes(file);
    const ColorValue red = RgbColor(255, 0, 0);
    EXPECT_EQ(Colors(image), (std::vector<ColorValue>{clWhite, red, clWhite, red, red, red}));
}

TEST(BmpRead, DataOffsetOutsideTheFileFallsBackToAfterTheTable) {
    for (const std::uint32_t offset : {0u, 20u, 0xFFFFFFF0u}) {
        TSmallFile file;
        file.Set32(10, offset);
        EXPECT_EQ(Colors(BitmapFromBytes(file.Bytes)), Colors(BitmapFromBytes(TSmallFile().Bytes)))
            << offset;
    }
}

// The small file's table lies at 54 (red, white), its pixels at 62.
TEST(BmpRead, DataOffsetInsideTheFileIsWhereThePixelsStart) {
    const ColorValue red = RgbColor(255, 0, 0);
    // Four bytes between the table and the pixels, skipped.
    TSmallFile gap;
    gap.Bytes.insert(gap.Bytes.begin() + 62, {9, 9, 9, 9});
    gap.Set32(10, 66);
    EXPECT_EQ(Colors(BitmapFromBytes(gap.Bytes)),
              (std::vector<ColorValue>{red, clWhite, clWhite, red}));
    // Pixels from 58: the table keeps red only, the white entry reads black,
    // and the white entry's bytes become the bottom row (index 255, past
    // the table: black). The top row is the file's bottom row, 1 0.
    TSmallFile inTable;
    inTable.Set32(10, 58);
    const TBitmap image = BitmapFromBytes(inTable.Bytes);
    EXPECT_EQ(Colors(image), (std::vector<ColorValue>{clBlack, red, clBlack, clBlack}));
    EXPECT_EQ(image.Format().ColorTable.size(), 2u);
}

TEST(BmpRead, HeadersOf52BytesAndMoreCarryTheirMasks) {
    for (const char* name : {"q/rgb32h52.bmp", "q/rgba32h56.bmp", "q/rgb32-7187.bmp"}) {
        const std::vector<std::uint8_t> bytes = FileBytes(SuiteFile(name));
        const TBitmap image = BitmapFromBytes(bytes);
        EXPECT_EQ(image.Format().Compression, TCompression::BitFields) << name;
        const TColorMasks inHeader{Le32(&bytes[54]), Le32(&bytes[58]), Le32(&bytes[62])};
        EXPECT_EQ(image.Format().Masks, inHeader) << name;
    }
}

TEST(BmpRead, LimitsRefuseLargePictures) {
    TSmallFile file;
    file.Set32(18, 3000);
    file.Set32(22, 3000);
    TMemoryInputStream in(file.Bytes);
    EXPECT_THROW(ReadBitmap(in, TBmpReadLimits{1 << 20}), EOutOfMemory);
    TMemoryInputStream again(file.Bytes);
    EXPECT_EQ(ReadBitmap(again).Width(), 3000);
}

TEST(BmpFiles, MissingFilesAndFoldersCannotBeOpened) {
    TScratchFolder folder;
    const auto missing = folder / "missing.bmp";
    EXPECT_EQ(ErrorOf([&] { LoadBitmapFile(missing); }),
              "ファイル " + PathText(missing) + " は開けません");
    EXPECT_EQ(ErrorOf([&] { LoadBitmapFile(folder.Path()); }),
              "ファイル " + PathText(folder.Path()) + " は開けません");
}

} // namespace
