// The floor of a scan: reading bytes once, in memory order, with the vectors
// the scans use (the widest the processor has, unless the run chose others),
// comparing them with one byte and testing the result once every 4 KiB. Its
// loads are aligned after a span's first four vectors, as the scans' are
// after their first block, and it asks for nothing ahead, as memchr does. A
// scan that has to look at the same bytes cannot be much faster; the trims
// are measured against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TByteSpan {
    const std::uint8_t* First;
    std::size_t Bytes;
};

// Which vectors the floor reads with, named as the program's vector paths
// are ("avx2", "sse2" or "scalar").
const char* ReadFloorVectors();

// Reads every byte of every span: how many of the spans' 4 KiB pieces (and
// shorter ends) hold a byte other than `byte`.
std::size_t ChunksDiffering(const std::vector<TByteSpan>& spans, std::uint8_t byte);
