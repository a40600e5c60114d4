// The floor of a scan: reading bytes once, with the vectors
// the scans use (the widest the processor has, unless the run chose others),
// for a byte that none of them holds, in the shape of glibc's memchr (see
// ReadFloorLoop.h), with the trims' ways of reading: long spans in several
// streams, two spans of the same length together, and the first lines of
// the spans two on asked for. A scan that has to look at the same bytes
// cannot be much faster; the trims are measured against it.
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

// How many of the spans hold `byte`, each read up to its first one: given
// a byte that none holds (AbsentByte), every byte of every span.
std::size_t SpansHolding(const std::vector<TByteSpan>& spans, std::uint8_t byte);

// A byte that none of the spans holds, so that a search for it reads them
// all (the margins of the benchmarks' pictures hold a few values).
std::uint8_t AbsentByte(const std::vector<TByteSpan>& spans);
