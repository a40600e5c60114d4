#include "image/BlockMatch.h"

#if defined(__i386__) || defined(__x86_64__)

#include <bit>
#include <concepts>
#include <cstring>
#include <immintrin.h>

#include "image/TargetRegion.h"

// Only this file is built for AVX2, and its searches are only called where
// the processor has it.
ORVANE_TARGET_REGION("avx2")
namespace {

#include "image/BlockMatchLoops.h"

struct TAvx2 : TBitwise<__v4di>, TBitPerByte {
    ORVANE_VECTOR_INLINE static bool Differ(Vector d, Vector m) {
        return !_mm256_testz_si256(d, m);
    }
    ORVANE_VECTOR_INLINE static Bits DifferingBits(Vector x, Vector v, Vector m) {
        return ~Bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8((x ^ v) & m, _mm256_setzero_si256())));
    }
};

} // namespace

const TPathSearches SearchesAvx2 = SearchesOver<TAvx2>;
ORVANE_TARGET_REGION_END

#endif
