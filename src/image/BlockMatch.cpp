/*
 * Supplies the word-sized path of the span search and picks between paths. TWords plugs 8-byte
 * words into the shared loop templates, which SearchesOver turns into a table; SpanSearchFor
 * returns the half of a path's table that fits the phase count from PatternPhases. Those templates
 * call back the byte-by-byte searches for ranges shorter than a vector.
 */
#include "image/BlockMatch.h"

#include <bit>
#include <concepts>
#include <cstring>

namespace {

#include "image/BlockMatchLoops.h"

// 64-bit words for vectors, on any processor: byte k of a word in its bits
// 8k to 8k + 7, whatever the processor's byte order.
struct TWords : TBitwise<std::uint64_t> {
    using Bits = std::uint64_t;

    static Vector Load(const std::uint8_t* p) {
        const Vector word = TBitwise::Load(p);
        if constexpr (std::endian::native == std::endian::big) return __builtin_bswap64(word);
        return word;
    }
    static bool Differ(Vector d, Vector m) { return (d & m) != 0; }
    static Bits DifferingBits(Vector x, Vector v, Vector m) { return (x ^ v) & m; }
    // A lone difference in bit 20 gives 20 / 8 = 2 here and (21 + 7) / 8 = 3 in PastLastIn.
    static std::size_t FirstIn(Bits bits) { return std::size_t(std::countr_zero(bits)) / 8; }
    static std::size_t PastLastIn(Bits bits) { return (std::size_t(std::bit_width(bits)) + 7) / 8; }
};

// k counts from the span's start, not from a search's `from`, or the phase would be wrong.
bool ByteDiffers(const std::uint8_t* first, std::size_t k, const TBlockPattern& pattern) {
    return ((first[k] ^ pattern.Value[k % TBlockPattern::Period]) &
            pattern.Mask[k % TBlockPattern::Period]) != 0;
}

} // namespace

int PatternPhases(int bitCount, std::uint32_t raw, std::uint32_t significant) {
    if (bitCount != 24) return 1;
    // The masks are compared too: raw 0 with significant 0x00FFFF has equal masked bytes, yet
    // needs three phases.
    const auto byteOf = [](std::uint32_t value, int k) { return (value >> (8 * k)) & 0xFFu; };
    for (int k = 1; k < 3; ++k)
        if (byteOf(raw & significant, k) != byteOf(raw & significant, 0) ||
            byteOf(significant, k) != byteOf(significant, 0))
            return 3;
    return 1;
}

int BlockBytes(TVectorPath path, int phases) {
    // Must agree with TPatternVectors::blockBytes: 32 * 6 = 192 for AVX2 with three phases.
    const int perVector = path == TVectorPath::Avx2 ? 32 : path == TVectorPath::Sse2 ? 16 : 8;
    return perVector * (phases == 3 ? 6 : 8);
}

TSpanSearch SpanSearchFor(TVectorPath path, int phases) {
    const TPathSearches* searches = &SearchesScalar;
#if defined(__i386__) || defined(__x86_64__)
    if (path == TVectorPath::Avx2) searches = &SearchesAvx2;
    if (path == TVectorPath::Sse2) searches = &SearchesSse2;
#endif
    return phases == 3 ? searches->ThreePhases : searches->OnePhase;
}

std::size_t FirstDifferingByteByByte(const std::uint8_t* first, std::size_t from, std::size_t to,
                                     const TBlockPattern& pattern) {
    for (std::size_t k = from; k < to; ++k)
        if (ByteDiffers(first, k, pattern)) return k;
    return to;
}

std::size_t PastLastDifferingByteByByte(const std::uint8_t* first, std::size_t from, std::size_t to,
                                        const TBlockPattern& pattern) {
    // k stays one past the byte tested, so the unsigned count cannot wrap when from is 0.
    for (std::size_t k = to; k > from; --k)
        if (ByteDiffers(first, k - 1, pattern)) return k;
    return from;
}

const TPathSearches SearchesScalar = SearchesOver<TWords>;
