/*
 * Fills a table of block searches from the shared loops, which are included inside the target
 * region so that they too compile for SSE2.
 */
#include "image/BlockMatch.h"

#if defined(__i386__) || defined(__x86_64__)

#include <bit>
#include <concepts>
#include <cstring>
#include <emmintrin.h>

#include "image/TargetRegion.h"

// Built for SSE2 also where the rest of the build is not.
ORVANE_TARGET_REGION("sse2")
namespace {

#include "image/BlockMatchLoops.h"

struct TSse2 : TBitwise<__v2di>, TBitPerByte {
    ORVANE_VECTOR_INLINE static bool Differ(Vector d, Vector m) {
        // The mask is 0xFFFF only when all sixteen masked bytes are zero.
        return _mm_movemask_epi8(_mm_cmpeq_epi8(d & m, _mm_setzero_si128())) != 0xFFFF;
    }
    // Bit i is set where byte i differs under m; the final mask drops the ones that ~ sets above
    // bit 15.
    ORVANE_VECTOR_INLINE static Bits DifferingBits(Vector x, Vector v, Vector m) {
        return ~Bits(_mm_movemask_epi8(_mm_cmpeq_epi8((x ^ v) & m, _mm_setzero_si128()))) & 0xFFFFu;
    }
};

} // namespace

const TPathSearches SearchesSse2 = SearchesOver<TSse2>;
ORVANE_TARGET_REGION_END

#endif
