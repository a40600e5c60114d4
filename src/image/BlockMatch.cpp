#include "image/BlockMatch.h"

#include <cstring>

namespace {

std::uint64_t Word(const std::uint8_t* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

int VectorBytes(TVectorPath path) {
    switch (path) {
    case TVectorPath::Sse2:
        return 16;
    case TVectorPath::Avx2:
        return 32;
    default:
        return 8;
    }
}

} // namespace

int BlockBytes(TVectorPath path, int phases) {
    return VectorBytes(path) * (phases == 3 ? 3 : 4);
}

TBlockMatcher BlockMatcherFor(TVectorPath path) {
#if defined(__i386__) || defined(__x86_64__)
    if (path == TVectorPath::Avx2) return MatchingBlocksAvx2;
    if (path == TVectorPath::Sse2) return MatchingBlocksSse2;
#endif
    return path == TVectorPath::Scalar ? MatchingBlocksScalar : nullptr;
}

std::size_t MatchingBlocksScalar(const std::uint8_t* first, std::ptrdiff_t step, std::size_t blocks,
                                 const TBlockPattern& pattern) {
    const std::uint8_t* value = pattern.Value.data();
    const std::uint8_t* mask = pattern.Mask.data();
    if (pattern.Phases == 3) {
        const std::uint64_t v0 = Word(value), v1 = Word(value + 8), v2 = Word(value + 16);
        const std::uint64_t m0 = Word(mask), m1 = Word(mask + 8), m2 = Word(mask + 16);
        for (std::size_t b = 0; b < blocks; ++b) {
            const std::uint8_t* p = first + step * std::ptrdiff_t(b);
            if (((Word(p) ^ v0) & m0) | ((Word(p + 8) ^ v1) & m1) | ((Word(p + 16) ^ v2) & m2))
                return b;
        }
        return blocks;
    }
    const std::uint64_t v = Word(value), m = Word(mask);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::uint8_t* p = first + step * std::ptrdiff_t(b);
        if (((Word(p) ^ v) | (Word(p + 8) ^ v) | (Word(p + 16) ^ v) | (Word(p + 24) ^ v)) & m)
            return b;
    }
    return blocks;
}
