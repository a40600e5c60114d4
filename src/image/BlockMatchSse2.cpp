/*
 * Searches spans 16 bytes at a time using SSE2 instructions alone. A search compares whole blocks
 * through Differ and, once one differs, locates the byte through DifferingBits and the helpers
 * that read its bit mask. TSse2 holds these operations, the templates of BlockMatchLoops.h the
 * control flow, and SpanSearchSse2 publishes the resulting entry points.
 */
#include "image/BlockMatch.h"

#if defined(__i386__) || defined(__x86_64__)

#include <bit>
#include <emmintrin.h>

// Built for SSE2 also where the rest of the build is not.
#define ORVANE_VECTOR_INLINE __attribute__((target("sse2"), always_inline)) inline

namespace {

struct TSse2 {
    using Vector = __m128i;
    using Bits = std::uint32_t;
    // A block is 8 * 16 = 128 bytes, or 6 * 16 = 96 with three phases, which just reaches the size
    // from which FirstBlockDiffering prefetches and tests four blocks at once.
    static constexpr std::size_t bytes = 16;
    static constexpr std::size_t shorterBlocks = 1;

    ORVANE_VECTOR_INLINE static Vector Load(const std::uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    ORVANE_VECTOR_INLINE static Vector Xor(Vector a, Vector b) { return _mm_xor_si128(a, b); }
    ORVANE_VECTOR_INLINE static Vector And(Vector a, Vector b) { return _mm_and_si128(a, b); }
    ORVANE_VECTOR_INLINE static Vector Or(Vector a, Vector b) { return _mm_or_si128(a, b); }
    ORVANE_VECTOR_INLINE static Bits DifferingBits(Vector x, Vector v, Vector m) {
        const Vector d = And(Xor(x, v), m);
        // movemask fills only the low 16 bits, so the complement sets the upper 16. Left in place,
        // they would make a fully matching vector look different, with its first difference at
        // offset 16.
        return ~Bits(_mm_movemask_epi8(_mm_cmpeq_epi8(d, _mm_setzero_si128()))) & 0xFFFFu;
    }
    ORVANE_VECTOR_INLINE static bool Differ(Vector d, Vector m) {
        // SSE2 has no instruction like testz, so d & m is compared with zero bytewise: 0xFFFF
        // means that all 16 bytes are 0.
        return _mm_movemask_epi8(_mm_cmpeq_epi8(And(d, m), _mm_setzero_si128())) != 0xFFFF;
    }
    static std::size_t FirstIn(Bits bits) { return std::size_t(std::countr_zero(bits)); }
    // Bits 0b10100 give 2 from FirstIn and 5 here. The loops test for zero bits before calling
    // either.
    static std::size_t PastLastIn(Bits bits) { return std::size_t(std::bit_width(bits)); }
    static Bits Drop(Bits bits, std::size_t n) { return bits >> n; }
    static Bits Keep(Bits bits, std::size_t n) { return bits & ((Bits{1} << n) - 1); }
};

#include "image/BlockMatchLoops.h"

__attribute__((target("sse2"))) std::size_t
FirstDifferingSse2(const std::uint8_t* first, std::size_t bytes, const TBlockPattern& pattern) {
    return FirstDifferingIn<TSse2>(first, bytes, pattern);
}

__attribute__((target("sse2"))) std::size_t
PastLastDifferingSse2(const std::uint8_t* first, std::size_t bytes, const TBlockPattern& pattern) {
    return PastLastDifferingIn<TSse2>(first, bytes, pattern);
}

__attribute__((target("sse2"))) void WidenContentSse2(const std::uint8_t* row, std::size_t stride,
                                                      std::size_t rows, std::size_t rowBytes,
                                                      std::size_t pixelBytes, std::size_t& first,
                                                      std::size_t& past,
                                                      const TBlockPattern& pattern) {
    WidenContentIn<TSse2>(row, stride, rows, rowBytes, pixelBytes, first, past, pattern);
}

__attribute__((target("sse2"))) std::size_t
RowWithDifferenceSse2(const std::uint8_t* row, std::size_t stride, std::size_t rows,
                      std::size_t rowBytes, bool first, const TBlockPattern& pattern) {
    // If rows 1 and 3 of 5 differ, the result is 1 with first and 4 without; if none does, 5 and
    // 0.
    return RowWithDifferenceIn<TSse2>(row, stride, rows, rowBytes, first, pattern);
}

} // namespace

const TSpanSearch SpanSearchSse2 = {FirstDifferingSse2, PastLastDifferingSse2, WidenContentSse2,
                                    RowWithDifferenceSse2};

#endif
