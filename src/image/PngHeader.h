// The header of a PNG file, read by the program itself before any decoder
// sees the file. A decoder sizes its own copy of the picture by this header
// as it starts (Wine's decodes the whole picture then, before it answers), so
// a picture the program would refuse is refused here, from 33 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

struct TPngHeader {
    std::uint32_t Width = 0, Height = 0;
    std::uint8_t BitDepth = 0, ColorType = 0;
    bool Interlaced = false;
};

// The CRC-32 of the PNG standard (and of zlib), which every chunk carries.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);

// The header when the bytes begin as a PNG file must: the signature, then
// IHDR as the first chunk, 13 bytes long, its CRC right, and every field one
// that the PNG standard allows (sides from 1 to 2^31 - 1, a depth that the
// colour type has, compression and filter method 0, interlace 0 or 1).
// Nothing otherwise: no decoder could read a picture from them that this
// header does not describe.
std::optional<TPngHeader> ReadPngHeader(const std::uint8_t* bytes, std::size_t size);

// The bytes of the decoder's copy of the picture, counted at the widest it
// may hand out: four channels of the file's depth (8 bits, or 16), each row
// padded to 4 bytes.
std::uint64_t DecoderCopyBytes(const TPngHeader& header);

// Whether the program takes a picture of this header: the decoder's copy is
// one block whose size a 32-bit signed count holds, and it fits beside the
// program's own 32-bit copy within what a 32-bit process can hold.
bool IsTakeablePng(const TPngHeader& header);

// The number of entries of the palette (PLTE) among the chunks before the
// first pixel chunk: a whole one of 1 to 256 entries, of 3 bytes each.
// Nothing when there is none there, or it is cut off or of another length.
std::optional<std::uint32_t> PaletteEntries(const std::uint8_t* bytes, std::size_t size);

// Whether every index in a row of width palette indices, packed at depth 1,
// 2, 4 or 8 bits (the first in the highest bits, as a PNG row holds them),
// points into a palette of entries. An index past the palette makes the
// file an error by the PNG standard; a decoder that takes it anyway reads
// whatever lies past its palette.
bool IndicesWithin(const std::uint8_t* row, std::uint32_t width, std::uint8_t depth,
                   std::uint32_t entries);
