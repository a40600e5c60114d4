#include "image/BlockMatch.h"

#if defined(__i386__) || defined(__x86_64__)

#include <bit>
#include <immintrin.h>

// Only these functions are built for AVX2, and only called where the
// processor has it.
#define ORVANE_VECTOR_INLINE __attribute__((target("avx2"), always_inline)) inline

namespace {

struct TAvx2 {
    using Vector = __m256i;
    using Bits = std::uint32_t;
    static constexpr std::size_t bytes = 32;
    static constexpr std::size_t shorterBlocks = 1;

    ORVANE_VECTOR_INLINE static Vector Load(const std::uint8_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    ORVANE_VECTOR_INLINE static Vector Xor(Vector a, Vector b) { return _mm256_xor_si256(a, b); }
    ORVANE_VECTOR_INLINE static Vector And(Vector a, Vector b) { return _mm256_and_si256(a, b); }
    ORVANE_VECTOR_INLINE static Vector Or(Vector a, Vector b) { return _mm256_or_si256(a, b); }
    // testz gives 1 when d & m is zero throughout, so its negation means that some bit that counts
    // differs.
    ORVANE_VECTOR_INLINE static bool Differ(Vector d, Vector m) {
        return !_mm256_testz_si256(d, m);
    }
    ORVANE_VECTOR_INLINE static Bits DifferingBits(Vector x, Vector v, Vector m) {
        const Vector d = And(Xor(x, v), m);
        // cmpeq sets the matching bytes to 0xFF, so the complement of movemask marks the differing
        // ones. The 32 results fill Bits exactly, and no stray high bits need clearing.
        return ~Bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(d, _mm256_setzero_si256())));
    }
    static std::size_t FirstIn(Bits bits) { return std::size_t(std::countr_zero(bits)); }
    static std::size_t PastLastIn(Bits bits) { return std::size_t(std::bit_width(bits)); }
    // n is 1 to 31 here, a valid shift. For [256, 300) the vector at 256 is searched first, then
    // the one at 268 with n = 20, which leaves bytes 288 to 299.
    static Bits Drop(Bits bits, std::size_t n) { return bits >> n; }
    static Bits Keep(Bits bits, std::size_t n) { return bits & ((Bits{1} << n) - 1); }
};

#include "image/BlockMatchLoops.h"

__attribute__((target("avx2"))) std::size_t
FirstDifferingAvx2(const std::uint8_t* first, std::size_t bytes, const TBlockPattern& pattern) {
    return FirstDifferingIn<TAvx2>(first, bytes, pattern);
}

__attribute__((target("avx2"))) std::size_t
PastLastDifferingAvx2(const std::uint8_t* first, std::size_t bytes, const TBlockPattern& pattern) {
    return PastLastDifferingIn<TAvx2>(first, bytes, pattern);
}

__attribute__((target("avx2"))) void WidenContentAvx2(const std::uint8_t* row, std::size_t stride,
                                                      std::size_t rows, std::size_t rowBytes,
                                                      std::size_t pixelBytes, std::size_t& first,
                                                      std::size_t& past,
                                                      const TBlockPattern& pattern) {
    WidenContentIn<TAvx2>(row, stride, rows, rowBytes, pixelBytes, first, past, pattern);
}

__attribute__((target("avx2"))) std::size_t
RowWithDifferenceAvx2(const std::uint8_t* row, std::size_t stride, std::size_t rows,
                      std::size_t rowBytes, bool first, const TBlockPattern& pattern) {
    return RowWithDifferenceIn<TAvx2>(row, stride, rows, rowBytes, first, pattern);
}

} // namespace

// The order must follow TSpanSearch's members: the first two functions have the same signature, so
// the compiler would accept them swapped.
const TSpanSearch SpanSearchAvx2 = {FirstDifferingAvx2, PastLastDifferingAvx2, WidenContentAvx2,
                                    RowWithDifferenceAvx2};

#endif
