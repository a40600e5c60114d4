// The floor of a scan: reading bytes once, in memory order, with the vectors
// the scans use (the widest the processor has, unless the run chose others),
// asking for the bytes 32 KiB on in that order where the scans ask for bytes
// ahead, comparing them with one byte
// and testing the result once every 4 KiB. A scan that has to look at the
// same bytes cannot be much faster; the trims are measured against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TByteSpan {
    const std::uint8_t* First;
    std::size_t Bytes;
};

// Which vectors the floor and the scans read with, named as the program's
// vector paths are ("avx2", "sse2" or "scalar"), and whether they ask for
// bytes ahead.
const char* ReadFloorVectors();

// Reads every byte of every span: how many of the spans' 4 KiB pieces (and
// shorter ends) hold a byte other than `byte`.
std::size_t ChunksDiffering(const std::vector<TByteSpan>& spans, std::uint8_t byte);
