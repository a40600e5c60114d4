#include "ReadFloor.h"

#include <cstdint>
#include <cstring>

#include "image/VectorPath.h"

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// The bytes each step of the vector loops reads.
constexpr std::size_t stepBytes = 256;

using TSpanCount = std::size_t (*)(const std::vector<TByteSpan>& spans, std::uint8_t byte);

// 64-bit words, for the bytes after the last whole step: 1 when one
// of them is not `byte`.
std::size_t WordsDiffering(const std::uint8_t* p, std::size_t bytes, std::uint8_t byte) {
    const std::uint64_t v = 0x0101010101010101u * byte;
    std::uint64_t differ = 0;
    std::size_t i = 0;
    for (; bytes - i >= 8; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        differ |= word ^ v;
    }
    for (; i < bytes; ++i) differ |= std::uint8_t(p[i] ^ byte);
    return differ != 0;
}

std::size_t SpansDifferingByWords(const std::vector<TByteSpan>& spans, std::uint8_t byte) {
    std::size_t differing = 0;
    for (const TByteSpan& span : spans) differing += WordsDiffering(span.First, span.Bytes, byte);
    return differing;
}

#if defined(__i386__) || defined(__x86_64__)

// One loop for every width: Vector is one of the compilers' vectors of bytes,
// and the loop is built for the target of the function it is inlined into,
// a leaf that keeps its vectors in registers (the 32-bit Windows stack is
// aligned to 4 bytes only). It reads stepBytes a step and gathers what
// differs, tested once every 4 KiB without a branch: every byte is read,
// whatever it holds (the tail of a span: see SpansDifferingIn).
// Inlined only into functions with the vectors' target, so no vector crosses
// a call whose convention the warning is about.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
template <class Vector>
__attribute__((always_inline)) inline Vector Xored(const std::uint8_t* q, const Vector& v) {
    Vector x;
    std::memcpy(&x, q, sizeof x);
    return x ^ v;
}

template <class Vector>
__attribute__((always_inline)) inline void StepDifference(const std::uint8_t* q, const Vector& v,
                                                          Vector& differ) {
    constexpr std::size_t w = sizeof(Vector);
    for (std::size_t k = 0; k < stepBytes; k += 4 * w)
        differ |= (Xored(q + k, v) | Xored(q + k + w, v)) |
                  (Xored(q + k + 2 * w, v) | Xored(q + k + 3 * w, v));
}

// Whether any bit is set, ORing the vector's halves within the vector
// registers: gathering its 64-bit words went through the stack in the 32-bit
// build.
template <class Vector> __attribute__((always_inline)) inline bool Any(const Vector& differ) {
    using TWords4 = std::uint32_t __attribute__((vector_size(16)));
    using TWords8 = std::uint32_t __attribute__((vector_size(32)));
    TWords4 four;
    if constexpr (sizeof(Vector) == 32) {
        const auto eight = reinterpret_cast<TWords8>(differ);
        four = __builtin_shufflevector(eight, eight, 0, 1, 2, 3) |
               __builtin_shufflevector(eight, eight, 4, 5, 6, 7);
    } else {
        four = reinterpret_cast<TWords4>(differ);
    }
    const TWords4 two = four | __builtin_shufflevector(four, four, 2, 3, 2, 3);
    const TWords4 one = two | __builtin_shufflevector(two, two, 1, 1, 1, 1);
    return one[0] != 0;
}

// The spans one after the other in one function, as the vectors stay in
// registers from one span to the next. A span's first four vectors are read
// as they lie; from there the loads are aligned to the vector, so that none
// spans two cache lines (a span of a picture's row starts anywhere). What is
// left after the last whole step goes a vector at a time, and the last
// vector ends at the span's end: fewer than a vector's bytes are read twice.
template <class Vector>
__attribute__((always_inline)) inline std::size_t
SpansDifferingIn(const std::vector<TByteSpan>& spans, std::uint8_t byte) {
    constexpr std::size_t w = sizeof(Vector);
    const Vector v = Vector{} + byte;
    std::size_t differing = 0;
    for (const TByteSpan& span : spans) {
        if (span.Bytes < 4 * w) {
            differing += WordsDiffering(span.First, span.Bytes, byte);
            continue;
        }
        const std::uint8_t* const end = span.First + span.Bytes;
        Vector differ = (Xored(span.First, v) | Xored(span.First + w, v)) |
                        (Xored(span.First + 2 * w, v) | Xored(span.First + 3 * w, v));
        const std::uint8_t* q = reinterpret_cast<const std::uint8_t*>(
            reinterpret_cast<std::uintptr_t>(span.First + 4 * w) & ~std::uintptr_t(w - 1));
        while (std::size_t(end - q) >= stepBytes) {
            const std::uint8_t* const chunkEnd =
                std::size_t(end - q) >= 4096 + stepBytes ? q + 4096 : end - stepBytes + 1;
            for (; q < chunkEnd; q += stepBytes) StepDifference(q, v, differ);
            differing += Any(differ);
            differ = Vector{};
        }
        for (; std::size_t(end - q) >= w; q += w) differ |= Xored(q, v);
        if (q < end) differ |= Xored(end - w, v);
        differing += Any(differ);
    }
    return differing;
}

using TBytes16 = std::uint8_t __attribute__((vector_size(16)));
using TBytes32 = std::uint8_t __attribute__((vector_size(32)));

__attribute__((target("sse2"))) std::size_t SpansDifferingSse2(const std::vector<TByteSpan>& spans,
                                                               std::uint8_t byte) {
    return SpansDifferingIn<TBytes16>(spans, byte);
}

__attribute__((target("avx2"))) std::size_t SpansDifferingAvx2(const std::vector<TByteSpan>& spans,
                                                               std::uint8_t byte) {
    return SpansDifferingIn<TBytes32>(spans, byte);
}

#endif

// The floor reads with the vectors the program's own scans use.
TSpanCount CountFor(TVectorPath path) {
    switch (path) {
#if defined(__i386__) || defined(__x86_64__)
    case TVectorPath::Avx2:
        return SpansDifferingAvx2;
    case TVectorPath::Sse2:
        return SpansDifferingSse2;
#endif
    default:
        return SpansDifferingByWords;
    }
}

} // namespace

const char* ReadFloorVectors() {
    return VectorPathName(ActiveVectorPath());
}

std::size_t ChunksDiffering(const std::vector<TByteSpan>& spans, std::uint8_t byte) {
    return CountFor(ActiveVectorPath())(spans, byte);
}
