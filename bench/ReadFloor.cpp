#include "ReadFloor.h"

#include <cstring>

#include "image/BlockMatch.h"
#include "image/VectorPath.h"

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// The bytes each step of the vector loops reads, and asks one line ahead for.
constexpr std::size_t stepBytes = 256;

// The place ReadAheadBytes on in the stream of all the spans' bytes, moved
// along as they are read: the floor asks for what it will read that much
// later across the spans' ends, as the scans ask for the parts of later rows.
class TReadAheadCursor {
public:
    explicit TReadAheadCursor(const std::vector<TByteSpan>& spans)
        : FSpan(spans.data()), FEnd(spans.data() + spans.size()) {
        Move(ReadAheadBytes);
    }

    void Move(std::size_t bytes) {
        FAt += bytes;
        while (FSpan != FEnd && FAt >= FSpan->Bytes) {
            FAt -= FSpan->Bytes;
            ++FSpan;
        }
    }

#if defined(__i386__) || defined(__x86_64__)
    // Asks for the line at the place and moves it a step of the loops on.
    // Built for SSE, as the 32-bit build has the hint only there.
    __attribute__((target("sse2"), always_inline)) void HintAndStep() {
        if (FSpan != FEnd) __builtin_prefetch(FSpan->First + FAt, 0, 1);
        Move(stepBytes);
    }
#endif

private:
    const TByteSpan* FSpan;
    const TByteSpan* FEnd;
    std::size_t FAt = 0;
};

using TSpanCount = std::size_t (*)(const std::uint8_t* first, std::size_t bytes, std::uint8_t byte,
                                   TReadAheadCursor& ahead);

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

// The same for processors without vectors, which ask for nothing ahead.
std::size_t WordsDifferingAlong(const std::uint8_t* p, std::size_t bytes, std::uint8_t byte,
                                TReadAheadCursor& ahead) {
    ahead.Move(bytes);
    return WordsDiffering(p, bytes, byte);
}

#if defined(__i386__) || defined(__x86_64__)

// Each loop is a leaf that keeps its vectors in registers (the 32-bit Windows
// stack is aligned to 4 bytes only). It reads stepBytes a step and asks for
// the line ReadAheadBytes on in the stream; what differs is gathered and
// tested once every 4 KiB, without a branch: every byte is read, whatever it
// holds.

// The end of the steps up to the next test: 4 KiB on, or the last whole step.
inline std::size_t ChunkEnd(std::size_t i, std::size_t bytes) {
    return bytes - i >= 4096 ? i + 4096 : i + (bytes - i) / stepBytes * stepBytes;
}

__attribute__((target("sse2"))) std::size_t ChunksDifferingSse2(const std::uint8_t* p,
                                                                std::size_t bytes,
                                                                std::uint8_t byte,
                                                                TReadAheadCursor& ahead) {
    const __m128i v = _mm_set1_epi8(char(byte));
    std::size_t i = 0, differing = 0;
    while (bytes - i >= stepBytes) {
        __m128i differ = _mm_setzero_si128();
        for (const std::size_t end = ChunkEnd(i, bytes); i < end; i += stepBytes) {
            ahead.HintAndStep();
            const auto* q = reinterpret_cast<const __m128i*>(p + i);
            for (int k = 0; k < 16; k += 4)
                differ = _mm_or_si128(
                    differ,
                    _mm_or_si128(_mm_or_si128(_mm_xor_si128(_mm_loadu_si128(q + k), v),
                                              _mm_xor_si128(_mm_loadu_si128(q + k + 1), v)),
                                 _mm_or_si128(_mm_xor_si128(_mm_loadu_si128(q + k + 2), v),
                                              _mm_xor_si128(_mm_loadu_si128(q + k + 3), v))));
        }
        differing += _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) != 0xFFFF;
    }
    ahead.Move(bytes - i);
    return differing + WordsDiffering(p + i, bytes - i, byte);
}

__attribute__((target("avx2"))) std::size_t ChunksDifferingAvx2(const std::uint8_t* p,
                                                                std::size_t bytes,
                                                                std::uint8_t byte,
                                                                TReadAheadCursor& ahead) {
    const __m256i v = _mm256_set1_epi8(char(byte));
    std::size_t i = 0, differing = 0;
    while (bytes - i >= stepBytes) {
        __m256i differ = _mm256_setzero_si256();
        for (const std::size_t end = ChunkEnd(i, bytes); i < end; i += stepBytes) {
            ahead.HintAndStep();
            const auto* q = reinterpret_cast<const __m256i*>(p + i);
            for (int k = 0; k < 8; k += 4)
                differ = _mm256_or_si256(
                    differ,
                    _mm256_or_si256(
                        _mm256_or_si256(_mm256_xor_si256(_mm256_loadu_si256(q + k), v),
                                        _mm256_xor_si256(_mm256_loadu_si256(q + k + 1), v)),
                        _mm256_or_si256(_mm256_xor_si256(_mm256_loadu_si256(q + k + 2), v),
                                        _mm256_xor_si256(_mm256_loadu_si256(q + k + 3), v))));
        }
        differing += !_mm256_testz_si256(differ, differ);
    }
    ahead.Move(bytes - i);
    return differing + WordsDiffering(p + i, bytes - i, byte);
}

__attribute__((target("avx512f,avx512bw"))) std::size_t
ChunksDifferingAvx512(const std::uint8_t* p, std::size_t bytes, std::uint8_t byte,
                      TReadAheadCursor& ahead) {
    const __m512i v = _mm512_set1_epi8(char(byte));
    std::size_t i = 0, differing = 0;
    while (bytes - i >= stepBytes) {
        __m512i differ = _mm512_setzero_si512();
        for (const std::size_t end = ChunkEnd(i, bytes); i < end; i += stepBytes) {
            ahead.HintAndStep();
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
    ahead.Move(bytes - i);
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
        return WordsDifferingAlong;
    }
}

} // namespace

const char* ReadFloorVectors() {
    return VectorPathName(ActiveVectorPath());
}

std::size_t ChunksDiffering(const std::vector<TByteSpan>& spans, std::uint8_t byte) {
    const TSpanCount count = CountFor(ActiveVectorPath());
    TReadAheadCursor ahead(spans);
    std::size_t differing = 0;
    for (const TByteSpan& span : spans) differing += count(span.First, span.Bytes, byte, ahead);
    return differing;
}
