#include "image/BlockMatch.h"

#if defined(__i386__) || defined(__x86_64__)

#include <emmintrin.h>

// Macros rather than functions keep every vector inside the one function,
// which is built for SSE2 also where the rest of the build is not.
#define ORVANE_LOAD(p) _mm_loadu_si128(reinterpret_cast<const __m128i*>(p))
#define ORVANE_ALL_ZERO(v) (_mm_movemask_epi8(_mm_cmpeq_epi8((v), _mm_setzero_si128())) == 0xFFFF)

__attribute__((target("sse2"))) std::size_t MatchingBlocksSse2(const std::uint8_t* first,
                                                               std::ptrdiff_t step,
                                                               std::size_t blocks,
                                                               const TBlockPattern& pattern) {
    const std::uint8_t* value = pattern.Value.data();
    const std::uint8_t* mask = pattern.Mask.data();
    if (pattern.Phases == 3) {
        const __m128i v0 = ORVANE_LOAD(value), v1 = ORVANE_LOAD(value + 16),
                      v2 = ORVANE_LOAD(value + 32);
        const __m128i m0 = ORVANE_LOAD(mask), m1 = ORVANE_LOAD(mask + 16),
                      m2 = ORVANE_LOAD(mask + 32);
        for (std::size_t b = 0; b < blocks; ++b) {
            const std::uint8_t* p = first + step * std::ptrdiff_t(b);
            const __m128i d0 = _mm_and_si128(_mm_xor_si128(ORVANE_LOAD(p), v0), m0);
            const __m128i d1 = _mm_and_si128(_mm_xor_si128(ORVANE_LOAD(p + 16), v1), m1);
            const __m128i d2 = _mm_and_si128(_mm_xor_si128(ORVANE_LOAD(p + 32), v2), m2);
            if (!ORVANE_ALL_ZERO(_mm_or_si128(_mm_or_si128(d0, d1), d2))) return b;
        }
        return blocks;
    }
    const __m128i v = ORVANE_LOAD(value), m = ORVANE_LOAD(mask);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::uint8_t* p = first + step * std::ptrdiff_t(b);
        const __m128i d01 =
            _mm_or_si128(_mm_xor_si128(ORVANE_LOAD(p), v), _mm_xor_si128(ORVANE_LOAD(p + 16), v));
        const __m128i d23 = _mm_or_si128(_mm_xor_si128(ORVANE_LOAD(p + 32), v),
                                         _mm_xor_si128(ORVANE_LOAD(p + 48), v));
        if (!ORVANE_ALL_ZERO(_mm_and_si128(_mm_or_si128(d01, d23), m))) return b;
    }
    return blocks;
}

#undef ORVANE_LOAD
#undef ORVANE_ALL_ZERO

#endif
