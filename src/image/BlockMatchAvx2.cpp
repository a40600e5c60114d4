#include "image/BlockMatch.h"

#if defined(__i386__) || defined(__x86_64__)

#include <immintrin.h>

// Only this function is built for AVX2, and only called where the processor
// has it. It is a leaf that reads unaligned through pointers and keeps its
// vectors in registers: 32-bit Windows aligns the stack to 4 bytes only, and
// the compiler does not reliably realign it for 32-byte vectors spilled there
// (the 32-bit build's code of this function touches the stack with none).
// The macro keeps the loads inside this function's own AVX2 code.
#define ORVANE_LOAD(p) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))

__attribute__((target("avx2"))) std::size_t MatchingBlocksAvx2(const std::uint8_t* first,
                                                               std::ptrdiff_t step,
                                                               std::size_t blocks,
                                                               const TBlockPattern& pattern) {
    const std::uint8_t* value = pattern.Value.data();
    const std::uint8_t* mask = pattern.Mask.data();
    if (pattern.Phases == 3) {
        const __m256i v0 = ORVANE_LOAD(value), v1 = ORVANE_LOAD(value + 32),
                      v2 = ORVANE_LOAD(value + 64);
        const __m256i m0 = ORVANE_LOAD(mask), m1 = ORVANE_LOAD(mask + 32),
                      m2 = ORVANE_LOAD(mask + 64);
        for (std::size_t b = 0; b < blocks; ++b) {
            const std::uint8_t* p = first + step * std::ptrdiff_t(b);
            const __m256i d0 = _mm256_and_si256(_mm256_xor_si256(ORVANE_LOAD(p), v0), m0);
            const __m256i d1 = _mm256_and_si256(_mm256_xor_si256(ORVANE_LOAD(p + 32), v1), m1);
            const __m256i d2 = _mm256_and_si256(_mm256_xor_si256(ORVANE_LOAD(p + 64), v2), m2);
            const __m256i d = _mm256_or_si256(_mm256_or_si256(d0, d1), d2);
            if (!_mm256_testz_si256(d, d)) return b;
        }
        return blocks;
    }
    const __m256i v = ORVANE_LOAD(value), m = ORVANE_LOAD(mask);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::uint8_t* p = first + step * std::ptrdiff_t(b);
        const __m256i d01 = _mm256_or_si256(_mm256_xor_si256(ORVANE_LOAD(p), v),
                                            _mm256_xor_si256(ORVANE_LOAD(p + 32), v));
        const __m256i d23 = _mm256_or_si256(_mm256_xor_si256(ORVANE_LOAD(p + 64), v),
                                            _mm256_xor_si256(ORVANE_LOAD(p + 96), v));
        if (!_mm256_testz_si256(_mm256_or_si256(d01, d23), m)) return b;
    }
    return blocks;
}

#undef ORVANE_LOAD

#endif
