// How large a picture the bitmap reader's fuzz target lets its input claim.
#pragma once

#include "image/BmpStreamIo.h"

// 32 times the largest picture of the BMP suite (64 KiB), with room for rows
// longer than the writer's 256 KiB blocks. A few bytes can claim a picture
// this big, and reading, trimming and writing it cost time in proportion: up
// to some 170 ms of an instrumented run, for a 1-bit picture of narrow rows.
// Bigger pictures are refused with EOutOfMemory before anything is allocated;
// the ordinary tests read one in full (fixtures/bmp/big-picture-short-file.bmp).
inline constexpr TBmpReadLimits fuzzReadLimits{2u << 20};
