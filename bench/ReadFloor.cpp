#include "ReadFloor.h"

#include <cstring>

#include "image/BlockMatch.h"
#include "image/VectorPath.h"

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

using TSpanCount = std::size_t (*)(const std::uint8_t* first, std::size_t bytes, std::uint8_t byte);

// 64-bit words, for processors without vectors, and for the bytes after the
// last whole vector: 1 when one of them is not `byte`.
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

#if defined(__i386__) || defined(__x86_64__)

// Each loop is a leaf that keeps its vectors in registers (the 32-bit Windows
// stack is aligned to 4 bytes only). Four vectors are read per step; what
// differs is gathered and tested once every 4 KiB, without a branch: every
// byte is read, whatever it holds. Every 256 bytes ask for the bytes
// ReadAheadBytes on, as the scans do, while the span goes on that far.

// Asks for the bytes ReadAheadBytes after offset i of the span of `bytes`.
// Built for SSE, as the 32-bit build has the hint only there.
__attribute__((target("sse2"), always_inline)) inline void
HintAhead(const std::uint8_t* p, std::size_t i, std::size_t bytes) {
    if (i % 256 == 0 && bytes - i > ReadAheadBytes + 256)
        __builtin_prefetch(p + i + ReadAheadBytes, 0, 1);
}

__attribute__((target("sse2"))) std::size_t
ChunksDifferingSse2(const std::uint8_t* p, std::size_t bytes, std::uint8_t byte) {
    const __m128i v = _mm_set1_epi8(char(byte));
    std::size_t i = 0, differing = 0;
    while (bytes - i >= 64) {
        __m128i differ = _mm_setzero_si128();
        const std::size_t end = bytes - i >= 4096 ? i + 4096 : i + (bytes - i) / 64 * 64;
        for (; i < end; i += 64) {
            HintAhead(p, i, bytes);
            const auto* q = reinterpret_cast<const __m128i*>(p + i);
            differ = _mm_or_si128(differ, _mm_or_si128(_mm_xor_si128(_mm_loadu_si128(q), v),
                                                       _mm_xor_si128(_mm_loadu_si128(q + 1), v)));
            differ = _mm_or_si128(differ, _mm_or_si128(_mm_xor_si128(_mm_loadu_si128(q + 2), v),
                                                       _mm_xor_si128(_mm_loadu_si128(q + 3), v)));
        }
        differing += _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) != 0xFFFF;
    }
    return differing + WordsDiffering(p + i, bytes - i, byte);
}

__attribute__((target("avx2"))) std::size_t
ChunksDifferingAvx2(const std::uint8_t* p, std::size_t bytes, std::uint8_t byte) {
    const __m256i v = _mm256_set1_epi8(char(byte));
    std::size_t i = 0, differing = 0;
    while (bytes - i >= 128) {
        __m256i differ = _mm256_setzero_si256();
        const std::size_t end = bytes - i >= 4096 ? i + 4096 : i + (bytes - i) / 128 * 128;
        for (; i < end; i += 128) {
            HintAhead(p, i, bytes);
            const auto* q = reinterpret_cast<const __m256i*>(p + i);
            differ = _mm256_or_si256(
                differ, _mm256_or_si256(_mm256_xor_si256(_mm256_loadu_si256(q), v),
                                        _mm256_xor_si256(_mm256_loadu_si256(q + 1), v)));
            differ = _mm256_or_si256(
                differ, _mm256_or_si256(_mm256_xor_si256(_mm256_loadu_si256(q + 2), v),
                                        _mm256_xor_si256(_mm256_loadu_si256(q + 3), v)));
        }
        differing += !_mm256_testz_si256(differ, differ);
    }
    return differing + WordsDiffering(p + i, bytes - i, byte);
}

__attribute__((target("avx512f,avx512bw"))) std::size_t
ChunksDifferingAvx512(const std::uint8_t* p, std::size_t bytes, std::uint8_t byte) {
    const __m512i v = _mm512_set1_epi8(char(byte));
    std::size_t i = 0, differing = 0;
    while (bytes - i >= 256) {
        __m512i differ = _mm512_setzero_si512();
        const std::size_t end = bytes - i >= 4096 ? i + 4096 : i + (bytes - i) / 256 * 256;
        for (; i < end; i += 256) {
            HintAhead(p, i, bytes);
            const std::uint8_t* q = p + i;
            differ = _mm512_or_si512(
                differ, _mm512_or_si512(_mm512_xor_si512(_mm512_loadu_si512(q), v),
                                        _mm512_xor_si512(_mm512_loadu_si512(q + 64), v)));
            differ = _mm512_or_si512(
                differ, _mm512_or_si512(_mm512_xor_si512(_mm512_loadu_si512(q + 128), v),
                                        _mm512_xor_si512(_mm512_loadu_si512(q + 192), v)));
        }
        differing += _mm512_test_epi8_mask(differ, differ) != 0;
    }
    return differing + WordsDiffering(p + i, bytes - i, byte);
}

#endif

// The floor reads with the vectors the program's own scans use.
TSpanCount CountFor(TVectorPath path) {
    switch (path) {
#if defined(__i386__) || defined(__x86_64__)
    case TVectorPath::Avx512:
        return ChunksDifferingAvx512;
    case TVectorPath::Avx2:
        return ChunksDifferingAvx2;
    case TVectorPath::Sse2:
        return ChunksDifferingSse2;
#endif
    default:
        return WordsDiffering;
    }
}

} // namespace

const char* ReadFloorVectors() {
    return VectorPathName(ActiveVectorPath());
}

std::size_t ChunksDiffering(const std::vector<TByteSpan>& spans, std::uint8_t byte) {
    const TSpanCount count = CountFor(ActiveVectorPath());
    std::size_t differing = 0;
    for (const TByteSpan& span : spans) differing += count(span.First, span.Bytes, byte);
    return differing;
}
