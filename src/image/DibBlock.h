// A packed device-independent bitmap, as the clipboard holds one (CF_DIB,
// CF_DIBV5): a header, the colour masks, the colour table and the rows, one
// after the other in one block. Another program writes the header; the
// system's conversion of the block believes it and reads as far as it says.
#pragma once

#include <cstddef>
#include <cstdint>

// Whether the block holds all that its header claims within size bytes:
// the header (12-byte core, 40, 52, 56, 108 or 124 bytes), the three masks
// after a 40-byte header of bit-fields, the colour table (the header's count
// or the depth's full table, at most that, at most 256), every row (each a
// multiple of 4 bytes, as many as the height says, top-down or bottom-up; a
// run-length picture's own byte count), and a version 5 header's colour
// profile. A header the system would have to guess at is refused too: a side
// of 0 or less, planes other than 1, a depth or compression no bitmap has
// (run-length pictures only bottom-up, bit-fields only at 16 and 32 bits).
bool DibFitsItsBlock(const std::uint8_t* bytes, std::size_t size);
