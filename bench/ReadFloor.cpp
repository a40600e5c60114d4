#include "ReadFloor.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "image/BlockMatch.h"
#include "image/TargetRegion.h"
#include "image/VectorPath.h"

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

const std::uint8_t* AlignedDown(const std::uint8_t* p, std::size_t alignment) {
    return reinterpret_cast<const std::uint8_t*>(reinterpret_cast<std::uintptr_t>(p) &
                                                 ~std::uintptr_t(alignment - 1));
}

using TSpanCount = std::size_t (*)(const std::vector<TByteSpan>& spans, std::uint8_t byte);

// 64-bit words, as the word path reads: a word holds the byte where one of
// the bytes of word ^ byte's is 0, which the carries of subtracting 1 from
// each byte show in its top bit. Those bits are gathered over the whole span
// and tested once, with no branch in the loop.
bool WordsHold(const std::uint8_t* p, std::size_t bytes, std::uint8_t byte) {
    constexpr std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    const std::uint64_t v = ones * byte;
    std::uint64_t carries = 0;
    std::size_t i = 0;
    for (; bytes - i >= 8; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        const std::uint64_t x = word ^ v;
        carries |= (x - ones) & ~x;
    }
    return (carries & highs) != 0 || std::find(p + i, p + bytes, byte) != p + bytes;
}

std::size_t SpansHoldingByWords(const std::vector<TByteSpan>& spans, std::uint8_t byte) {
    std::size_t holding = 0;
    for (const TByteSpan& span : spans) holding += WordsHold(span.First, span.Bytes, byte);
    return holding;
}

} // namespace

#if defined(__i386__) || defined(__x86_64__)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
#define ORVANE_FLOOR_INLINE __attribute__((always_inline)) inline

#define ORVANE_FLOOR_VECTOR_BYTES 16
#include "ReadFloorLoop.h"
#undef ORVANE_FLOOR_VECTOR_BYTES
#define ORVANE_FLOOR_VECTOR_BYTES 32
#include "ReadFloorLoop.h"
#endif

namespace {

// The floor reads with the vectors the program's own scans use.
TSpanCount CountFor(TVectorPath path) {
    switch (path) {
#if defined(__i386__) || defined(__x86_64__)
    case TVectorPath::Avx2:
        return avx2::SpansHolding;
    case TVectorPath::Sse2:
        return sse2::SpansHolding;
#endif
    default:
        return SpansHoldingByWords;
    }
}

} // namespace

const char* ReadFloorVectors() {
    return VectorPathName(ActiveVectorPath());
}

std::size_t SpansHolding(const std::vector<TByteSpan>& spans, std::uint8_t byte) {
    return CountFor(ActiveVectorPath())(spans, byte);
}

std::uint8_t AbsentByte(const std::vector<TByteSpan>& spans) {
    bool present[256] = {};
    for (const TByteSpan& span : spans)
        for (std::size_t i = 0; i < span.Bytes; ++i) present[span.First[i]] = true;
    return std::uint8_t(std::find(present, present + 256, false) - present);
}
