/*
 * Checks the test that a packed DIB lies wholly within its memory block. Block turns a TDib into
 * bytes of a chosen length, and Fits passes exactly those bytes to DibFitsItsBlock. The three
 * tests then take layouts at their exact size, headers that no block size can save, and headers
 * that claim more than the block holds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image/ByteOrder.h"
#include "image/DibBlock.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// The tables fill this by position, so the order of the fields matters. A row that stops early
// keeps the defaults: {0} is still 4 x 3 of 24 bits, with only the header size wrong.
struct TDib {
    std::uint32_t HeaderSize = 40;
    std::int32_t Width = 4, Height = 3;
    std::uint16_t Planes = 1, BitCount = 24;
    std::uint32_t Compression = 0, ImageSize = 0, ColorsUsed = 0;
    // Of a version 5 header.
    std::uint32_t ProfileType = 0, ProfileData = 0, ProfileSize = 0;
};

// The header's bytes and then zeros up to size bytes in all.
TBytes Block(const TDib& dib, std::size_t size) {
    TBytes out;
    PutLe32(out, dib.HeaderSize);
    // A core header has 16-bit sizes and ends after the bit count: 4 + 4 * 2 = 12 bytes.
    if (dib.HeaderSize == 12) {
        PutLe16(out, std::uint32_t(dib.Width));
        PutLe16(out, std::uint32_t(dib.Height));
        PutLe16(out, dib.Planes);
        PutLe16(out, dib.BitCount);
    } else {
        PutLe32(out, std::uint32_t(dib.Width));
        PutLe32(out, std::uint32_t(dib.Height));
        PutLe16(out, dib.Planes);
        PutLe16(out, dib.BitCount);
        PutLe32(out, dib.Compression);
        PutLe32(out, dib.ImageSize);
        PutLe32(out, 0); // resolution
        PutLe32(out, 0);
        PutLe32(out, dib.ColorsUsed);
        PutLe32(out, 0); // important colours
        // Pads to the claimed size but never past 124, so a claim of 0x10000000 bytes is written
        // in the size field without being allocated. A claim below 40 still gets the 40 bytes
        // already written.
        out.resize(std::max<std::size_t>(out.size(), std::min<std::uint32_t>(dib.HeaderSize, 124)));
        if (dib.HeaderSize == 124) {
            const auto put = [&](std::size_t at, std::uint32_t value) {
                for (int i = 0; i < 4; ++i) out[at + i] = std::uint8_t(value >> (8 * i));
            };
            // Offsets of the profile fields in a version 5 header. They are overwritten in place,
            // which needs the padding to 124 bytes above.
            put(56, dib.ProfileType);
            put(112, dib.ProfileData);
            put(116, dib.ProfileSize);
        }
        if (dib.Compression == 3) { // 5-bit masks at 40: after a 40-byte header, else in it
            out.resize(std::max<std::size_t>(out.size(), 52));
            for (int k = 0; k < 3; ++k) {
                // Gives 0x7C00, 0x03E0 and 0x001F for k = 0, 1 and 2.
                const std::uint32_t mask = 0x1Fu << (10 - 5 * k);
                for (int i = 0; i < 4; ++i) out[40 + 4 * k + i] = std::uint8_t(mask >> (8 * i));
            }
        }
    }
    out.resize(std::max(out.size(), size));
    // This also cuts: a 40-byte header with size 3 leaves three bytes, not even the whole size
    // field.
    out.resize(size);
    return out;
}

bool Fits(const TDib& dib, std::size_t size) {
    const TBytes block = Block(dib, size);
    return DibFitsItsBlock(block.data(), block.size());
}

// What other programs place: each needs exactly the bytes given, and a block
// one byte short claims more than it holds.
TEST(DibBlock, TakesEveryRealLayoutAtItsExactSize) {
    struct TCase {
        const char* Name;
        TDib Dib;
        std::size_t Bytes;
    };
    // With either type the profile counts towards the size. Its offset runs from the start of the
    // header: 124 + 12 * 2 = 148, and 100 bytes of profile make 248.
    const std::uint32_t embedded = 0x4D424544, linked = 0x4C494E4B;
    // The sums are header, masks or colour table, then rows. Rows are padded to 4 bytes: 33 pixels
    // of 1 bit take 5 bytes, so 8. With no colours counted, depths up to 8 bits have a full table,
    // of 4-byte entries or 3-byte ones after a core header; a count is taken as given, even 17 at
    // 4 bits. Run-length data has no fixed row size, so the header's own image size of 30 is used.
    const TCase cases[] = {
        {"1 bit", {40, 33, 2, 1, 1}, 40 + 2 * 4 + 8 * 2},
        {"4 bits", {40, 9, 2, 1, 4}, 40 + 16 * 4 + 8 * 2},
        {"8 bits", {40, 5, 3, 1, 8}, 40 + 256 * 4 + 8 * 3},
        {"8 bits, 3 colours used", {40, 5, 3, 1, 8, 0, 0, 3}, 40 + 3 * 4 + 8 * 3},
        {"16 bits", {40, 3, 2, 1, 16}, 40 + 8 * 2},
        {"24 bits", {40, 4, 3, 1, 24}, 40 + 12 * 3},
        {"24 bits, 5 wide", {40, 5, 3, 1, 24}, 40 + 16 * 3},
        {"32 bits", {40, 60, 40, 1, 32}, 40 + 240 * 40},
        {"24 bits, an optimal palette of 2", {40, 4, 3, 1, 24, 0, 0, 2}, 40 + 2 * 4 + 12 * 3},
        {"4 bits with a table of 17", {40, 9, 2, 1, 4, 0, 0, 17}, 40 + 17 * 4 + 8 * 2},
        {"a header of 66 bytes", {66, 4, 3, 1, 24}, 66 + 12 * 3},
        {"top-down", {40, 4, -3, 1, 24}, 40 + 12 * 3},
        {"top-down 8 bits", {40, 5, -3, 1, 8}, 40 + 256 * 4 + 8 * 3},
        {"a screenshot's size", {40, 1280, 1024, 1, 32}, 40 + 5120 * 1024},
        {"bit-fields of 16 bits, masks after", {40, 3, 2, 1, 16, 3}, 40 + 12 + 8 * 2},
        {"bit-fields of 32 bits, masks after", {40, 3, 2, 1, 32, 3}, 40 + 12 + 12 * 2},
        {"bit-fields in a version 3 header", {56, 3, 2, 1, 32, 3}, 56 + 12 * 2},
        {"bit-fields in a version 4 header", {108, 3, 2, 1, 16, 3}, 108 + 8 * 2},
        {"bit-fields in a version 5 header", {124, 3, -2, 1, 32, 3}, 124 + 12 * 2},
        {"a version 5 header of 8 bits", {124, 5, 3, 1, 8}, 124 + 256 * 4 + 8 * 3},
        {"a version 5 header with its profile after the rows",
         {124, 3, 2, 1, 24, 0, 0, 0, embedded, 124 + 12 * 2, 100},
         124 + 12 * 2 + 100},
        {"a linked profile's name",
         {124, 3, 2, 1, 24, 0, 0, 0, linked, 124 + 12 * 2, 20},
         124 + 12 * 2 + 20},
        {"run-length of 8 bits", {40, 100, 100, 1, 8, 1, 30}, 40 + 256 * 4 + 30},
        {"run-length of 4 bits", {40, 100, 100, 1, 4, 2, 30, 2}, 40 + 2 * 4 + 30},
        {"a core header of 1 bit", {12, 9, 2, 1, 1}, 12 + 2 * 3 + 4 * 2},
        {"a core header of 8 bits", {12, 5, 3, 1, 8}, 12 + 256 * 3 + 8 * 3},
        {"a core header of 24 bits", {12, 5, 3, 1, 24}, 12 + 16 * 3},
    };
    for (const TCase& c : cases) {
        EXPECT_TRUE(Fits(c.Dib, c.Bytes)) << c.Name;
        // Spare bytes at the end are no fault, as a memory block may be larger than what was asked
        // for.
        EXPECT_TRUE(Fits(c.Dib, c.Bytes + 4096)) << c.Name << ", in a larger block";
        EXPECT_FALSE(Fits(c.Dib, c.Bytes - 1)) << c.Name << ", one byte short";
    }
}

// What the block must say besides the header's rules (those, with the file
// reader's, are in InfoHeaderTest.cpp), in a block larger than any claims.
TEST(DibBlock, RefusesWhatOnlyABlockCanLeaveUnsaid) {
    const std::size_t plenty = 1 << 16;
    struct TLie {
        const char* Name;
        TDib Dib;
    };
    // Apart from the field named, each header is ordinary and its 4 x 3 picture would fit in
    // 65,536 bytes, so the refusal comes from that field.
    const TLie lies[] = {
        {"run-length with no byte count", {40, 4, 3, 1, 8, 1, 0}},
        {"a header of 0 bytes", {0}},
        {"a header larger than its block", {0x10000000}},
    };
    for (const TLie& lie : lies) EXPECT_FALSE(Fits(lie.Dib, plenty)) << lie.Name;
}

// What another program placed that claims more than its block holds: the
// system's conversion would read on past the block.
TEST(DibBlock, RefusesABlockThatHoldsLessThanItsHeaderClaims) {
    struct TShort {
        const char* Name;
        TDib Dib;
        std::size_t Bytes;
    };
    // Most rows fall short by plain arithmetic: the profile ends at 148 + 100 = 248 in a block of
    // 200. Others catch sums done in 32 bits: 0xFFFFFFF0 + 0x20 wraps to 16, and 65,536 * 65,537
    // wraps to 65,536, just what that block has for rows. The square of 2^31 - 1 claims 2^64 -
    // 2^34 + 4 bytes of rows, too many for a signed 64-bit product.
    const TShort cases[] = {
        {"60 x 40 of 24 bits, the header alone", {40, 60, 40, 1, 24}, 40},
        {"60 x 400 with 40 rows", {40, 60, 400, 1, 24}, 40 + 180 * 40},
        {"8 bits without its table", {40, 4, 3, 1, 8}, 40 + 4 * 3},
        {"bit-fields without their masks", {40, 4, 3, 1, 32, 3}, 40 + 16 * 3},
        {"run-length bytes beyond the block", {40, 4, 3, 1, 8, 1, 1000}, 40 + 1024 + 999},
        {"a profile beyond the block", {124, 3, 2, 1, 24, 0, 0, 0, 0x4D424544, 148, 100}, 200},
        {"a profile at an offset that wraps",
         {124, 3, 2, 1, 24, 0, 0, 0, 0x4D424544, 0xFFFFFFF0, 0x20},
         4096},
        // Row size times height wraps in 32 bits to a few bytes.
        {"65,536 x 65,537 of 8 bits", {40, 65536, 65537, 1, 8}, 40 + 1024 + 65536},
        {"2^31 - 1 square of 32 bits", {40, INT32_MAX, INT32_MAX, 1, 32}, 1 << 20},
        {"a header cut short", {124, 3, 2, 1, 24}, 100},
        {"no header", {40}, 3},
    };
    for (const TShort& c : cases) EXPECT_FALSE(Fits(c.Dib, c.Bytes)) << c.Name;
}

} // namespace
