// A packed device-independent bitmap, as the clipboard holds one (CF_DIB,
// CF_DIBV5): a header, the colour masks, the colour table and the rows, one
// after the other in one block. Another program writes the header; the
// system's conversion of the block believes it and reads as far as it says.
#pragma once

#include <cstddef>
#include <cstdint>

// Whether the header describes a bitmap, by the rules every bitmap header
// follows (InfoHeader.h), and the block holds all that it claims within size
// bytes: the header, the three masks after a header of bit-fields too short
// to hold them, the colour table (every entry the header counts), every row
// (each a multiple of 4 bytes, as many as the height says; a run-length
// picture's own byte count, which it must give), and a version 5 header's
// colour profile.
bool DibFitsItsBlock(const std::uint8_t* bytes, std::size_t size);
