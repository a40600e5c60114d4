// The inner loops of the margin scan: spans of a stored row compared with the
// repeating pattern of one reference colour, in one version for each width of
// vector and each kind of pattern. They read unaligned through plain
// pointers, and no vector passes between functions that are not inlined:
// 32-bit Windows aligns the stack to 4 bytes only, and a vector argument
// there is not to be trusted. (Where a function spills a vector, the 32-bit
// build's code realigns its own stack and moves it unaligned.)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "image/VectorPath.h"

// Byte k of a span matches where (byte ^ Value[k % Period]) & Mask[k % Period]
// is 0: the pattern repeats every 12 bytes, which hold whole pixels of every bit
// count. The arrays are longer so that a vector can be read from any of the
// 12 phases. Its phases: 3 where the pattern repeats only every three
// vectors (24-bit pixels), 1 where every vector holds the same.
struct TBlockPattern {
    static constexpr std::size_t Period = 12;
    std::array<std::uint8_t, 96> Value{};
    std::array<std::uint8_t, 96> Mask{};
    // Whether the searches ask for bytes ReadAheadBytes ahead (see below).
    bool ReadAhead = false;
};

// How far ahead of the bytes it compares a search asks for the bytes to come,
// on processors where that pays (ReadAheadPays in VectorPath.h; the
// benchmarks' floor reads alike). The processor's own prefetching starts on
// each 4 KiB page only once the page is read; a hint some pages ahead keeps
// more of the memory's reads in flight where that prefetching is slow to
// start. Hints a few hundred bytes ahead, or to the first cache level, were
// slower on a Zen 4.
constexpr std::size_t ReadAheadBytes = 32 * 1024;

// A long span whose first differing byte is searched without bytes asked
// ahead is read as this many streams StreamsApart apart, a block of each in
// turn: the processor's prefetching keeps more of the memory's reads in
// flight for several streams than for one. On a Zen 3, reading 192 MB took
// 0.78 of one stream's time with two streams 64 KiB or more apart (0.89 with
// 16 KiB, and no less with 4 KiB); three took about 0.93 of two's time, and
// four, six or eight no less than three.
constexpr std::size_t ReadStreams = 3;
// A multiple of every run of blocks and of the pattern's period, so that
// every stream's blocks lie at one phase.
constexpr std::size_t StreamsApart = 192 * 1024;

// The span starts at a pixel (at pattern byte 0) and holds whole pixels, or
// whole bytes below 8 bits per pixel.
struct TSpanSearch {
    // The offset of the first byte that does not match, or `bytes`.
    std::size_t (*FirstDiffering)(const std::uint8_t* first, std::size_t bytes,
                                  const TBlockPattern& pattern);
    // One past the offset of the last byte that does not match, or 0. Reads
    // the whole span forwards: for spans that mostly match.
    std::size_t (*PastLastDiffering)(const std::uint8_t* first, std::size_t bytes,
                                     const TBlockPattern& pattern);
    // Over `rows` rows of rowBytes from `row`, `stride` apart: where the
    // bytes before `first` and from `past` on match in every row so far,
    // reads those parts of each row and widens [first, past) to the whole
    // pixels of pixelBytes (1 below 8 bits) around the bytes that differ.
    void (*WidenContent)(const std::uint8_t* row, std::size_t stride, std::size_t rows,
                         std::size_t rowBytes, std::size_t pixelBytes, std::size_t& first,
                         std::size_t& past, const TBlockPattern& pattern);
    // Of `rows` rows of rowBytes from `row`, `stride` apart: the first row
    // with a byte that does not match, or `rows`.
    std::size_t (*RowWithDifference)(const std::uint8_t* row, std::size_t stride, std::size_t rows,
                                     std::size_t rowBytes, const TBlockPattern& pattern);
};

// A path's searches for patterns of one phase and of three.
struct TPathSearches {
    TSpanSearch OnePhase, ThreePhases;
};

// The phases of the pattern of a stored value of bitCount bits (raw, of
// which the bits of `significant` count): 3 for 24-bit pixels whose three
// bytes are not alike, whose pattern repeats only every 12 bytes; else 1, as
// the pattern repeats every 4 bytes (every other size, and 24-bit greys:
// white and black margins take the faster search of one phase).
int PatternPhases(int bitCount, std::uint32_t raw, std::uint32_t significant);

TSpanSearch SpanSearchFor(TVectorPath path, int phases);
// The bytes that the path's main loop compares before each test: a span a
// few of them long goes through every part of the search.
int BlockBytes(TVectorPath path, int phases);

// Byte by byte over [from, to) of the span, for what is shorter than a vector.
std::size_t FirstDifferingByteByByte(const std::uint8_t* first, std::size_t from, std::size_t to,
                                     const TBlockPattern& pattern);
std::size_t PastLastDifferingByteByByte(const std::uint8_t* first, std::size_t from, std::size_t to,
                                        const TBlockPattern& pattern);

// The searches of each path (the vector ones only where VectorPathRuns says
// so), each built for its own target in a file of its own (see
// BlockMatchLoops.h).
extern const TPathSearches SearchesScalar;
#if defined(__i386__) || defined(__x86_64__)
extern const TPathSearches SearchesSse2, SearchesAvx2;
#endif
