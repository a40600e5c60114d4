// The floor of a scan: reading bytes once, in memory order, with the vectors
// the scans use (the widest the processor has, unless the run chose others),
// comparing them with one byte and testing the result once every 4 KiB. It
// asks for nothing ahead, as memchr does: on a Zen 3 a plain forward read was
// 7 to 34 % slower with hints, though the scans, whose reads restart in each
// row's part and each run of rows, gain by them there. A scan that has to look
// at the same bytes cannot be much faster; the trims are measured against it.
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
