// The rules of a bitmap's information header, which a bitmap file and a
// packed DIB on the clipboard both begin their picture with: which headers
// describe a bitmap at all. The file reader and the check of clipboard
// blocks both follow them, so that a header is good in a file exactly when
// it is good on the clipboard; what a block's size must hold besides is the
// clipboard check's own (DibBlock.h).
#pragma once

#include <cstdint>

#include "image/PixelFormat.h"

// The fields that decide whether a header describes a bitmap. A 12-byte
// core header has its 16-bit sides here, and no compression or colour count.
struct TInfoHeaderFields {
    std::uint32_t Size = 0;
    std::int32_t Width = 0, Height = 0;
    std::uint32_t Planes = 0, BitCount = 0, Compression = 0, ColorsUsed = 0;
};

// A header as its bytes give it. A core header's fields stop at the bit
// count (the rest stay 0); the masks are here only where the header holds
// them (MasksInHeader).
struct TInfoHeader {
    std::uint32_t Size = 0;
    std::int32_t Width = 0, Height = 0;
    std::uint16_t Planes = 0, BitCount = 0;
    std::uint32_t Compression = 0, SizeImage = 0;
    std::int32_t XPelsPerMeter = 0, YPelsPerMeter = 0;
    std::uint32_t ClrUsed = 0, ClrImportant = 0;
    TColorMasks Masks;

    bool Core() const;
    bool RunLength() const;
    bool BitFields() const;
    // Bit fields whose three masks follow the header (it is too short to
    // hold them).
    bool MasksAfter() const;
    // Of a header that describes a bitmap: its height is never the one
    // whose magnitude an int cannot hold.
    int Rows() const;
    TInfoHeaderFields Fields() const;
};

// The header that starts at bytes, which hold all 12 bytes of a core header
// or at least the first 40 of another, and its masks where its size says
// they are in it. The file reader and the clipboard check read a header
// through this alone, so that both see the same fields.
TInfoHeader DecodeInfoHeader(const std::uint8_t* bytes);

// Three bit-field masks, red, green and blue, as 12 bytes hold them.
TColorMasks DecodeMasks(const std::uint8_t* bytes);

// The 12-byte core header, or a Windows information header of 40 bytes or
// more: 40, 52, 56, 108 and 124 are the ones written, and the fields past
// those we know are passed over. Not 64, OS/2's second header, whose fields
// past 40 mean other things (its compression 3 is Huffman coding), nor the
// shorter forms of it.
bool IsReadableHeaderSize(std::uint32_t size);

// A readable size, planes 1, a width above 0 and a height other than 0 (a
// negative one means rows top-down), and a depth and compression that a
// bitmap has: uncompressed at 1, 4, 8, 16, 24 or 32 bits, run-length at 8 or
// 4 bits and bottom-up only, bit-fields at 16 or 32 bits; the core header
// only uncompressed at 1, 4, 8 or 24 bits. At most 256 colours at any depth:
// a table may be longer than the depth needs (the pixels never index past
// it), never longer than any reader holds.
bool DescribesABitmap(const TInfoHeaderFields& header);

// The colour table's entries: the header's count, or where that is 0 the
// depth's full table (none above 8 bits).
std::uint32_t TableEntries(const TInfoHeaderFields& header);

// Whether the three bit-field masks are in the header (from 52 bytes on) or
// in the 12 bytes that follow it.
bool MasksInHeader(std::uint32_t headerSize);

// Bit-field masks that leave a channel out describe no picture the system
// draws: it refuses them.
bool MasksHaveEveryChannel(const TColorMasks& masks);
