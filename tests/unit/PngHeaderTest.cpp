/*
 * Checks PNG header reading, the CRC, the size limit, the palette count and the test for indices
 * past the palette, all on files built in memory. Most header cases start from a small valid file,
 * overwrite IHDR fields at fixed offsets and then redo the CRC, because a stale CRC would by
 * itself have the file refused and hide what the changed field does. Size cases pass through the
 * header reader first and only then through the limit. The palette and index cases work on whole
 * files and on bare rows of packed pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TestPng.h"
#include "image/PngHeader.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// Writes the highest byte first, as PNG stores its numbers: 300 becomes 00 00 01 2C. The file must
// already hold four bytes from the given place, since nothing here makes it longer.
void PutBigEndian(TBytes& file, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = std::uint8_t(value >> (24 - 8 * i));
}

// The file with IHDR's CRC made right again for its bytes as they are now,
// so that a changed field is the only lie.
TBytes WithRightCrc(TBytes file) {
    // Worked out bit by bit here rather than with Crc32, so that an error in the tested function
    // cannot cancel itself out.
    std::uint32_t crc = 0xFFFFFFFFu;
    // The CRC covers the chunk's type and data but not its length: bytes 12 to 15 are the type, 16
    // to 28 the 13 data bytes, and the CRC itself follows at 29.
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= file[i];
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    PutBigEndian(file, 29, crc ^ 0xFFFFFFFFu);
    return file;
}

// A 1 x 1 file of the tests' own writer with IHDR's fields changed.
TBytes WithHeader(std::uint32_t width, std::uint32_t height, std::uint8_t depth,
                  std::uint8_t colorType, std::uint8_t interlace = 0) {
    // Only the header changes; the pixel data stays that of one pixel, so these files suit
    // functions that look no further than IHDR.
    TBytes file = PngFile(1, 1, 3, {0, 0, 0});
    PutBigEndian(file, 16, width);
    PutBigEndian(file, 20, height);
    file[24] = depth;
    file[25] = colorType;
    file[28] = interlace;
    return WithRightCrc(file);
}

// An empty vector may give a null pointer here, together with size 0.
std::optional<TPngHeader> Read(const TBytes& file) {
    return ReadPngHeader(file.data(), file.size());
}

// The check value of CRC-32, and the CRC that ends every PNG file (IEND's).
TEST(PngHeader, ChunksAreCheckedWithTheStandardCrc) {
    const std::string check = "123456789", end = "IEND";
    EXPECT_EQ(Crc32(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()),
              0xCBF43926u);
    EXPECT_EQ(Crc32(reinterpret_cast<const std::uint8_t*>(end.data()), end.size()), 0xAE426082u);
}

TEST(PngHeader, ReadsEveryDepthOfEveryColourType) {
    // 15 pairs of colour type and depth, each read with and without interlacing, which makes 30
    // headers.
    const std::pair<std::uint8_t, std::vector<std::uint8_t>> allowed[] = {
        {0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
    for (const auto& [type, depths] : allowed)
        for (const std::uint8_t depth : depths)
            for (const std::uint8_t interlace : {0, 1}) {
                SCOPED_TRACE("type " + std::to_string(type) + ", depth " + std::to_string(depth));
                // 300 needs two bytes, so a wrong byte order would show, and 0x7FFFFFFF is the
                // largest height PNG allows.
                const auto header = Read(WithHeader(300, 0x7FFFFFFF, depth, type, interlace));
                // Ends the test when there is no header, because the lines below dereference it.
                ASSERT_TRUE(header);
                EXPECT_EQ(header->Width, 300u);
                EXPECT_EQ(header->Height, 0x7FFFFFFFu);
                EXPECT_EQ(header->BitDepth, depth);
                EXPECT_EQ(header->ColorType, type);
                EXPECT_EQ(header->Interlaced, interlace == 1);
            }
}

TEST(PngHeader, RefusesAHeaderThatLiesInAnyField) {
    const TBytes good = WithHeader(5, 7, 8, 2);
    // Without crcRight the old CRC stays. Changes before byte 12 lie outside what it covers, so
    // there the signature or the length is the only thing wrong; changing byte 19 turns width 5
    // into 6 under the CRC of width 5.
    const auto changed = [&](std::size_t at, std::uint8_t value, bool crcRight = false) {
        TBytes file = good;
        file[at] = value;
        return crcRight ? WithRightCrc(file) : file;
    };
    TBytes textFirst = good; // a chunk before IHDR, with IHDR's length
    std::copy_n("tEXt", 4, textFirst.begin() + 12);
    // The signature takes 8 bytes and the IHDR chunk 25, so 33 bytes are the least that can be
    // read and the first case is one byte short.
    const std::pair<const char*, TBytes> cases[] = {
        {"cut off in its CRC", TBytes(good.begin(), good.begin() + 32)},
        {"only the signature", TBytes(good.begin(), good.begin() + 8)},
        {"nothing", {}},
        {"a signature of another kind", changed(1, 'M')},
        {"a signature with its line end changed", changed(4, '\n')},
        {"another chunk first", WithRightCrc(textFirst)},
        {"a header 12 bytes long", changed(11, 12)},
        {"a header 14 bytes long", changed(11, 14)},
        {"a wrong CRC", changed(31, good[31] ^ 1)},
        {"a CRC of another header", changed(19, 6)},
        {"compression method 1", changed(26, 1, true)},
        {"filter method 1", changed(27, 1, true)},
        {"no width", WithHeader(0, 7, 8, 2)},
        {"no height", WithHeader(5, 0, 8, 2)},
        {"a width of 2^31", WithHeader(0x80000000, 7, 8, 2)},
        {"a height of 2^32 - 1", WithHeader(5, 0xFFFFFFFF, 8, 2)},
        {"grey of 3 bits", WithHeader(5, 7, 3, 0)},
        {"colour of 4 bits", WithHeader(5, 7, 4, 2)},
        {"a palette of 16 bits", WithHeader(5, 7, 16, 3)},
        {"grey and alpha of 2 bits", WithHeader(5, 7, 2, 4)},
        {"colour and alpha of 1 bit", WithHeader(5, 7, 1, 6)},
        {"no depth", WithHeader(5, 7, 0, 0)},
        {"colour type 1", WithHeader(5, 7, 8, 1)},
        {"colour type 5", WithHeader(5, 7, 8, 5)},
        {"colour type 7", WithHeader(5, 7, 8, 7)},
        {"interlace 2", WithHeader(5, 7, 8, 2, 2)},
    };
    // If the unchanged file were refused too, the refusals below would prove nothing.
    ASSERT_TRUE(Read(good));
    for (const auto& [name, file] : cases) EXPECT_FALSE(Read(file)) << name;
}

TEST(PngHeader, TakesOnlyPicturesThatFitBesideTheDecodersCopy) {
    struct TCase {
        const char* Name;
        std::uint32_t Width, Height;
        std::uint8_t Depth, Type;
        bool Takeable;
    };
    // The decoder's copy counts 4 bytes a pixel even for 1-bit pictures: 30,000 x 30,000 pixels
    // need 3,600,000,000 bytes for it alone, more than 3 GiB, though the packed rows are small.
    const TCase cases[] = {
        // Row size times height wraps in 32 bits to 65,536 bytes.
        {"65,536 x 65,537 grey", 65536, 65537, 8, 0, false},
        {"16,384 x 65,537 colour and alpha", 16384, 65537, 8, 6, false},
        {"100,000 x 100,000 grey", 100000, 100000, 8, 0, false},
        {"30,000 x 30,000 of 1 bit", 30000, 30000, 1, 0, false},
        {"the widest row", 0x7FFFFFFF, 1, 8, 0, false},
        {"16,384 x 16,384 of 16-bit channels", 16384, 16384, 16, 6, false},
        {"20,000 x 20,000 colour and alpha", 20000, 20000, 8, 6, true},
        // Both copies together: exactly 3 GiB, and one row more.
        {"16,384 x 24,576", 16384, 24576, 8, 2, true},
        {"16,384 x 24,577", 16384, 24577, 8, 2, false},
        {"a 1200-dpi page of 1 bit", 9921, 14031, 1, 0, true},
        {"1 x 1", 1, 1, 8, 2, true},
        {"1 x 2^31 - 1", 1, 0x7FFFFFFF, 8, 0, false},
    };
    for (const TCase& c : cases) {
        const auto header = Read(WithHeader(c.Width, c.Height, c.Depth, c.Type));
        // Even the sizes that are not takeable must read as valid headers; it is IsTakeablePng
        // that turns them down.
        ASSERT_TRUE(header) << c.Name;
        EXPECT_EQ(IsTakeablePng(*header), c.Takeable) << c.Name;
    }
    // Built by hand, as depth 1 with colour type 2 is no valid PNG pair. At 16 bits a pixel takes
    // 8 bytes, 168 in all; at 1 bit it takes 4, 84 in all.
    TPngHeader wide{7, 3, 16, 2, false};
    EXPECT_EQ(DecoderCopyBytes(wide), 7u * 8 * 3);
    wide.BitDepth = 1;
    EXPECT_EQ(DecoderCopyBytes(wide), 7u * 4 * 3);
}

// The palette's size as the chunks before the pixels give it, whatever
// chunks come first; none where a palette picture would be an error.
TEST(PngHeader, FindsThePalettesEntriesBeforeThePixels) {
    // Nine bytes at three to an entry make three entries.
    const TBytes palette{1, 2, 3, 4, 5, 6, 7, 8, 9};
    const TBytes file = PalettePngFile(2, 1, 8, palette, {}, {0, 2});
    EXPECT_EQ(PaletteEntries(file.data(), file.size()), 3u);
    const TBytes withOpacity = PalettePngFile(2, 1, 8, palette, {0}, {0, 2});
    EXPECT_EQ(PaletteEntries(withOpacity.data(), withOpacity.size()), 3u);
    // 768 bytes are 256 entries, the most an 8-bit index can reach.
    const TBytes full = PalettePngFile(1, 1, 8, TBytes(768, 7), {}, {255});
    EXPECT_EQ(PaletteEntries(full.data(), full.size()), 256u);

    const auto entries = [](TBytes bytes) { return PaletteEntries(bytes.data(), bytes.size()); };
    // PLTE starts at byte 33: its length, then its type.
    TBytes noPalette = PngFileClaiming(2, 1, 8, 3, {0, 0, 0});
    // A length of 8 is no multiple of 3, while 771 is one but means 257 entries. The cut file
    // keeps the palette's length, its type and 4 of its 9 bytes.
    TBytes notWhole = file, tooLong = file, cut = file;
    PutBigEndian(notWhole, 33, 8);
    PutBigEndian(tooLong, 33, 257 * 3);
    cut.resize(33 + 8 + 4);
    for (const auto& [name, bytes] :
         {std::pair{"no palette before the pixels", noPalette},
          {"not whole entries", notWhole},
          {"more than 256 entries", tooLong},
          {"cut off", cut},
          {"no chunk after the header", TBytes(file.begin(), file.begin() + 33)}})
        EXPECT_EQ(entries(bytes), std::nullopt) << name;
}

TEST(PngHeader, FindsAnIndexPastThePaletteAtEveryDepth) {
    // Width counts pixels, not bytes, and an index is within the palette when it is less than
    // Entries.
    struct TCase {
        std::uint8_t Depth;
        TBytes Row;
        std::uint32_t Width, Entries;
        bool Within;
    };
    // Pixels are packed from the high bits down: 0b00011011 at 2 bits holds 0, 1, 2, 3, which fits
    // 4 entries but not 3.
    const TCase cases[] = {
        {8, {0, 1, 2}, 3, 3, true},     {8, {0, 3, 1}, 3, 3, false},
        {8, {255}, 1, 256, true},       {4, {0x12, 0x30}, 3, 4, true},
        {4, {0x12, 0x40}, 3, 4, false}, // the third index, in the high half
        {4, {0x12, 0x3F}, 3, 4, true},  // the padding past the row is not looked at
        {2, {0b00011011}, 4, 4, true},  {2, {0b00011011}, 4, 3, false}, // the last of four
        {2, {0b00010011}, 3, 2, true}, // only the first three count
        {1, {0b01000000}, 2, 2, true},  {1, {0b01000000}, 2, 1, false},
        {1, {0b00000001}, 7, 1, true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IndicesWithin(c.Row.data(), c.Width, c.Depth, c.Entries), c.Within)
            << int(c.Depth) << "-bit, " << c.Entries << " entries, width " << c.Width;
}

} // namespace
