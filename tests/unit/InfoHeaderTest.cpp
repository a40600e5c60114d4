/*
 * Holds three judges of a bitmap header to one table: the header rules themselves, the check of a
 * memory block and the file reader. PackedDib builds from each header a DIB with the masks, colour
 * table and rows it calls for, and FileOf puts a file header before the same bytes. Each row has a
 * single expected verdict, so a rule changed in one place only makes the test fail.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ErrorText.h"
#include "TestFiles.h"
#include "image/ByteOrder.h"
#include "image/DibBlock.h"
#include "image/InfoHeader.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// The masks are written and judged only when Compression is 3; other rows carry the default
// unused. Fields is filled by position and has no image size, so a seventh number in a row is the
// colour count.
struct THeader {
    TInfoHeaderFields Fields;
    TColorMasks Masks{0x7C00, 0x03E0, 0x001F};
};

// PixelsAt counts from the start of Bytes; FileOf adds the 14 bytes of the file header.
struct TDib {
    TBytes Bytes;
    std::size_t PixelsAt = 0;
};

// The header (core or Windows, padded with zeros to its size), the masks
// after it where it has no room for them, a colour table of every entry it
// counts, and its rows: a packed DIB that holds all its header claims (rows
// only while they are few enough to make).
TDib PackedDib(const THeader& header) {
    const TInfoHeaderFields& h = header.Fields;
    TBytes out;
    PutLe32(out, h.Size);
    const bool core = h.Size == 12;
    if (core) {
        for (const std::uint32_t field :
             {std::uint32_t(h.Width), std::uint32_t(h.Height), h.Planes, h.BitCount})
            PutLe16(out, field);
    } else {
        PutLe32(out, std::uint32_t(h.Width));
        PutLe32(out, std::uint32_t(h.Height));
        PutLe16(out, h.Planes);
        PutLe16(out, h.BitCount);
        const bool runLength = h.Compression == 1 || h.Compression == 2;
        // The second value is the image size. Run-length data must state it or the block check
        // refuses the header; 8 matches the bytes added at the end of this function.
        for (const std::uint32_t field :
             {h.Compression, runLength ? 8u : 0u, 0u, 0u, h.ColorsUsed, 0u})
            PutLe32(out, field);
        const auto masks = {header.Masks.Red, header.Masks.Green, header.Masks.Blue};
        // Exactly 40 bytes are written by now, so masks that belong in the header land at offset
        // 40. They must go in before the padding, and masks that follow the header after it.
        if (h.Compression == 3 && MasksInHeader(h.Size))
            for (const std::uint32_t mask : masks) PutLe32(out, mask);
        // Only ever grows: a header that claims 16 or 39 bytes keeps the 40 written, with just its
        // size field wrong.
        if (h.Size > out.size()) out.resize(h.Size);
        if (h.Compression == 3 && !MasksInHeader(h.Size))
            for (const std::uint32_t mask : masks) PutLe32(out, mask);
    }
    // Entries are 3 bytes after a core header and 4 otherwise. A 24-bit picture that counts 256
    // colours gets its 1,024 bytes too, which moves its rows along.
    out.resize(out.size() + TableEntries(h) * (core ? 3 : 4));
    const std::size_t pixelsAt = out.size();
    // Widened before the sign is turned, since the most negative height has no positive
    // counterpart in 32 bits.
    const std::int64_t rows = h.Height < 0 ? -std::int64_t{h.Height} : h.Height;
    const std::uint64_t pixels = RowBytes(h.Width, int(h.BitCount)) * std::uint64_t(rows);
    const bool runLength = h.Compression == 1 || h.Compression == 2;
    // Rows of 1 MiB or more are left out. The most negative height would need 12 * 2^31 bytes, and
    // its header is to be refused anyway.
    out.resize(out.size() + (runLength ? 8 : pixels < (1 << 20) ? pixels : 0));
    return {out, pixelsAt};
}

// The same bytes behind a bitmap file's header.
TBytes FileOf(const TDib& dib) {
    TBytes out;
    // Written low byte first, this puts B before M.
    PutLe16(out, 'B' | 'M' << 8);
    PutLe32(out, std::uint32_t(14 + dib.Bytes.size()));
    PutLe32(out, 0);
    // For 4 x 3 of 24 bits the rows start at 14 + 40 = 54, in a file of 14 + 76 = 90 bytes.
    PutLe32(out, std::uint32_t(14 + dib.PixelsAt));
    out.insert(out.end(), dib.Bytes.begin(), dib.Bytes.end());
    return out;
}

// One table of headers, and for each what the rules say of it, what the
// clipboard's check says of a block that holds all it claims, and what the
// file reader says of a file of the same bytes: the three agree. The
// questionable and bad files of the BMP suite that a row comes from are
// named in it.
TEST(InfoHeader, FileReaderAndClipboardCheckFollowTheSameRules) {
    struct TCase {
        const char* Name;
        THeader Header;
        bool Describes;
    };
    // Each set lacks one channel and keeps the other two, so the empty mask is what is refused.
    // One is used after a 40-byte header, the other inside a 56-byte one.
    const TColorMasks noBlue{0x7C00, 0x03E0, 0}, noGreen{0xFF0000, 0, 0xFF};
    // The accepted rows come first, and many refused ones change a single field of an accepted
    // header. Some pairs mark a limit: 256 colours pass and 257 do not, whatever the depth, so 17
    // at 4 bits is allowed. Top-down rows are accepted except with run-length, and a core header
    // takes only 1, 4, 8 or 24 bits.
    const TCase cases[] = {
        {"24 bits", {{40, 4, 3, 1, 24}}, true},
        {"24 bits, top-down", {{40, 4, -3, 1, 24}}, true},
        {"1 bit", {{40, 33, 2, 1, 1}}, true},
        {"8 bits with 3 colours", {{40, 5, 3, 1, 8, 0, 3}}, true},
        {"4 bits with 17 colours", {{40, 4, 3, 1, 4, 0, 17}}, true},
        {"1 bit with 256 colours", {{40, 4, 3, 1, 1, 0, 256}}, true},
        {"24 bits with a palette of 256 (g/rgb24pal)", {{40, 4, 3, 1, 24, 0, 256}}, true},
        {"16 bits", {{40, 3, 2, 1, 16}}, true},
        {"32 bits", {{40, 3, 2, 1, 32}}, true},
        {"run-length of 8 bits", {{40, 4, 3, 1, 8, 1}}, true},
        {"run-length of 4 bits", {{40, 4, 3, 1, 4, 2}}, true},
        {"bit-fields of 16 bits", {{40, 4, 3, 1, 16, 3}}, true},
        {"bit-fields of 32 bits", {{40, 4, 3, 1, 32, 3}}, true},
        {"a header of 52 bytes (q/rgb32h52)", {{52, 4, 3, 1, 32, 3}}, true},
        {"a header of 56 bytes (q/rgba32h56)", {{56, 4, 3, 1, 32, 3}}, true},
        {"a version 4 header", {{108, 4, 3, 1, 8}}, true},
        {"a version 5 header", {{124, 4, -3, 1, 16, 3}}, true},
        {"a header of 66 bytes (b/badheadersize)", {{66, 4, 3, 1, 24}}, true},
        {"a core header of 1 bit", {{12, 9, 2, 1, 1}}, true},
        {"a core header of 4 bits", {{12, 9, 2, 1, 4}}, true},
        {"a core header of 8 bits", {{12, 5, 3, 1, 8}}, true},
        {"a core header of 24 bits", {{12, 5, 3, 1, 24}}, true},

        {"a header of 16 bytes (q/pal8os2v2-16)", {{16, 4, 3, 1, 8}}, false},
        {"a header of 39 bytes", {{39, 4, 3, 1, 24}}, false},
        {"OS/2's second header (q/pal8os2v2)", {{64, 4, 3, 1, 8}}, false},
        {"no width", {{40, 0, 3, 1, 24}}, false},
        {"a negative width (b/badwidth)", {{40, -4, 3, 1, 24}}, false},
        {"no height", {{40, 4, 0, 1, 24}}, false},
        {"the most negative height", {{40, 4, INT32_MIN, 1, 24}}, false},
        {"no planes", {{40, 4, 3, 0, 24}}, false},
        {"two planes (b/badplanes)", {{40, 4, 3, 2, 24}}, false},
        {"no depth", {{40, 4, 3, 1, 0}}, false},
        {"2 bits (q/pal2)", {{40, 4, 3, 1, 2}}, false},
        {"48 bits", {{40, 4, 3, 1, 48}}, false},
        {"64 bits (q/rgba64)", {{40, 4, 3, 1, 64}}, false},
        {"a JPEG (q/rgb24jpeg)", {{40, 4, 3, 1, 24, 4}}, false},
        {"a PNG (q/rgb24png)", {{40, 4, 3, 1, 24, 5}}, false},
        {"bit-fields with alpha (q/rgba32abf)", {{40, 4, 3, 1, 32, 6}}, false},
        {"bit-fields of 24 bits", {{40, 4, 3, 1, 24, 3}}, false},
        {"bit-fields of 8 bits", {{40, 4, 3, 1, 8, 3}}, false},
        {"run-length of 8 bits at 4 bits", {{40, 4, 3, 1, 4, 1}}, false},
        {"run-length of 4 bits at 8 bits", {{40, 4, 3, 1, 8, 2}}, false},
        {"run-length top-down (b/rletopdown)", {{40, 4, -3, 1, 8, 1}}, false},
        {"257 colours of 8 bits", {{40, 4, 3, 1, 8, 0, 257}}, false},
        {"300 colours of 24 bits (q/rgb24largepal)", {{40, 4, 3, 1, 24, 0, 300}}, false},
        {"bit-fields without blue (b/rgb16-880)", {{40, 4, 3, 1, 16, 3}, noBlue}, false},
        {"bit-fields without green in the header", {{56, 4, 3, 1, 32, 3}, noGreen}, false},
        {"a core header of 16 bits", {{12, 4, 3, 1, 16}}, false},
        {"a core header of 32 bits", {{12, 4, 3, 1, 32}}, false},
        {"a core header without planes", {{12, 4, 3, 0, 24}}, false},
        {"a core header of no width", {{12, 0, 3, 1, 24}}, false},
        {"a core header of no height", {{12, 4, 0, 1, 24}}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TInfoHeaderFields& h = c.Header.Fields;
        // DescribesABitmap sees only the fields, so the masks are asked about separately, and only
        // where the header uses them.
        EXPECT_EQ(DescribesABitmap(h) &&
                      (h.Compression != 3 || MasksHaveEveryChannel(c.Header.Masks)),
                  c.Describes);
        const TDib dib = PackedDib(c.Header);
        // The length is that of the bytes built, so an accepted row shows that PackedDib and the
        // check count the same size.
        EXPECT_EQ(DibFitsItsBlock(dib.Bytes.data(), dib.Bytes.size()), c.Describes);
        // The expected message is the same for each refused row: it shows that the reader refused,
        // not by which rule.
        EXPECT_EQ(ErrorOf([&] { BitmapFromBytes(FileOf(dib)); }),
                  c.Describes ? "no error" : "ビットマップイメージが不正です");
    }
}

} // namespace
