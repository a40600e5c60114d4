/*
 * Runs the span searches on 64-byte vectors, with comparisons that deliver their result as mask
 * registers instead of vectors. TAvx512 adapts these instructions to the interface that the
 * templates of BlockMatchLoops.h expect. Each entry point instantiates one template under the
 * AVX-512 target, and SpanSearchAvx512 hands the four to callers as function pointers.
 */
#include "image/BlockMatch.h"

#if defined(__i386__) || defined(__x86_64__)

#include <bit>
#include <immintrin.h>

// Only these functions are built for AVX-512 (F and BW), and only called where the
// processor has it.
#define ORVANE_VECTOR_INLINE __attribute__((target("avx512f,avx512bw"), always_inline)) inline

namespace {

struct TAvx512 {
    using Vector = __m512i;
    using Bits = std::uint64_t;
    static constexpr std::size_t bytes = 64;
    // Blocks hold four vectors, or three with three phases: 256 or 192 bytes, as many as with
    // 32-byte vectors.
    static constexpr std::size_t shorterBlocks = 2;

    ORVANE_VECTOR_INLINE static Vector Load(const std::uint8_t* p) { return _mm512_loadu_si512(p); }
    ORVANE_VECTOR_INLINE static Vector Xor(Vector a, Vector b) { return _mm512_xor_si512(a, b); }
    ORVANE_VECTOR_INLINE static Vector And(Vector a, Vector b) { return _mm512_and_si512(a, b); }
    ORVANE_VECTOR_INLINE static Vector Or(Vector a, Vector b) { return _mm512_or_si512(a, b); }
    ORVANE_VECTOR_INLINE static bool Differ(Vector d, Vector m) {
        return _mm512_test_epi64_mask(d, m) != 0;
    }
    ORVANE_VECTOR_INLINE static Bits DifferingBits(Vector x, Vector v, Vector m) {
        // A mask bit is set where the masked byte is not 0, so no comparison with zero and no
        // complement are needed. The byte-wise test is what requires BW; Differ's 64-bit lanes
        // need only F.
        return _mm512_test_epi8_mask(Xor(x, v), m);
    }
    static std::size_t FirstIn(Bits bits) { return std::size_t(std::countr_zero(bits)); }
    static std::size_t PastLastIn(Bits bits) { return std::size_t(std::bit_width(bits)); }
    static Bits Drop(Bits bits, std::size_t n) { return bits >> n; }
    // Bits{1} makes the shift 64 bits wide, as n can reach 63. A 100-byte span is searched from
    // the end: bytes 36 to 99 first, then the vector at 0 with n = 36.
    static Bits Keep(Bits bits, std::size_t n) { return bits & ((Bits{1} << n) - 1); }
};

#include "image/BlockMatchLoops.h"

__attribute__((target("avx512f,avx512bw"))) std::size_t
FirstDifferingAvx512(const std::uint8_t* first, std::size_t bytes, const TBlockPattern& pattern) {
    return FirstDifferingIn<TAvx512>(first, bytes, pattern);
}

__attribute__((target("avx512f,avx512bw"))) std::size_t
PastLastDifferingAvx512(const std::uint8_t* first, std::size_t bytes,
                        const TBlockPattern& pattern) {
    return PastLastDifferingIn<TAvx512>(first, bytes, pattern);
}

__attribute__((target("avx512f,avx512bw"))) void
WidenContentAvx512(const std::uint8_t* row, std::size_t stride, std::size_t rows,
                   std::size_t rowBytes, std::size_t pixelBytes, std::size_t& first,
                   std::size_t& past, const TBlockPattern& pattern) {
    // first and past are both input and result. With pixelBytes 4, a difference at byte 10 moves
    // first down to 8; a last difference 5 bytes after past moves past up by 8.
    WidenContentIn<TAvx512>(row, stride, rows, rowBytes, pixelBytes, first, past, pattern);
}

__attribute__((target("avx512f,avx512bw"))) std::size_t
RowWithDifferenceAvx512(const std::uint8_t* row, std::size_t stride, std::size_t rows,
                        std::size_t rowBytes, bool first, const TBlockPattern& pattern) {
    return RowWithDifferenceIn<TAvx512>(row, stride, rows, rowBytes, first, pattern);
}

} // namespace

const TSpanSearch SpanSearchAvx512 = {FirstDifferingAvx512, PastLastDifferingAvx512,
                                      WidenContentAvx512, RowWithDifferenceAvx512};

#endif
