// The inner loops of the margin scan: runs of whole blocks of a stored row
// compared with the repeating pattern of one reference colour, in one version
// for each width of vector. They work on plain pointers and read unaligned,
// so that no vector ever passes between functions or lies on the stack.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "image/VectorPath.h"

// A byte matches where (byte ^ Value) & Mask is 0. 96 bytes hold whole
// pixels of every bit count and whole vectors of every width.
struct TBlockPattern {
    std::array<std::uint8_t, 96> Value{};
    std::array<std::uint8_t, 96> Mask{};
    // 3 where the pattern repeats only every three vectors (24-bit pixels),
    // 1 where every vector holds the same.
    int Phases = 1;
};

// Of `blocks` blocks, the first at `first` and each next one `step` bytes on
// (one block forwards, or one back), how many match before one does not.
using TBlockMatcher = std::size_t (*)(const std::uint8_t* first, std::ptrdiff_t step,
                                      std::size_t blocks, const TBlockPattern& pattern);

// A block is three vectors of the path's width where the pattern has three
// phases, four otherwise.
int BlockBytes(TVectorPath path, int phases);
TBlockMatcher BlockMatcherFor(TVectorPath path);

std::size_t MatchingBlocksScalar(const std::uint8_t* first, std::ptrdiff_t step, std::size_t blocks,
                                 const TBlockPattern& pattern);
#if defined(__i386__) || defined(__x86_64__)
std::size_t MatchingBlocksSse2(const std::uint8_t* first, std::ptrdiff_t step, std::size_t blocks,
                               const TBlockPattern& pattern);
// Only where VectorPathRuns(TVectorPath::Avx2).
std::size_t MatchingBlocksAvx2(const std::uint8_t* first, std::ptrdiff_t step, std::size_t blocks,
                               const TBlockPattern& pattern);
#endif
