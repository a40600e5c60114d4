/*
 * Finds where bytes differ, under a mask, from a pattern that repeats every 12 bytes. The search
 * loops are templates over a vector type; here they are built on plain 64-bit words and gathered
 * into a table of functions, and SpanSearchFor picks that table or a processor-specific one. The
 * byte-by-byte searches give the same kind of answer for a range of any length.
 */
#include "image/BlockMatch.h"

#include <bit>
#include <cstring>

#define ORVANE_VECTOR_INLINE __attribute__((always_inline)) inline

namespace {

// 64-bit words for vectors, on any processor: byte k of a word in its bits
// 8k to 8k + 7, whatever the processor's byte order.
struct TWords {
    using Vector = std::uint64_t;
    using Bits = std::uint64_t;
    static constexpr std::size_t bytes = 8;
    static constexpr std::size_t shorterBlocks = 1;

    // p need not be aligned, hence the memcpy. The swap puts the byte at the lowest address in the
    // lowest bits, which FirstIn and PastLastIn count on.
    static Vector Load(const std::uint8_t* p) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        return word;
    }
    static Vector Xor(Vector a, Vector b) { return a ^ b; }
    static Vector And(Vector a, Vector b) { return a & b; }
    static Vector Or(Vector a, Vector b) { return a | b; }
    static bool Differ(Vector d, Vector m) { return (d & m) != 0; }
    static Bits DifferingBits(Vector x, Vector v, Vector m) { return (x ^ v) & m; }
    // Lowest set bit 19 gives 19 / 8 = byte 2; no bits at all give 8, the word's size.
    static std::size_t FirstIn(Bits bits) { return std::size_t(std::countr_zero(bits)) / 8; }
    // Highest set bit 19 has width 20, and (20 + 7) / 8 = 3, one past byte 2; no bits give 0.
    static std::size_t PastLastIn(Bits bits) { return (std::size_t(std::bit_width(bits)) + 7) / 8; }
    // Byte n becomes byte 0. Here and in Keep, n must stay below 8, as shifting a word by 64 bits
    // is undefined.
    static Bits Drop(Bits bits, std::size_t n) { return bits >> 8 * n; }
    static Bits Keep(Bits bits, std::size_t n) { return bits & ((Bits{1} << 8 * n) - 1); }
};

#include "image/BlockMatchLoops.h"

// The pattern's phase is counted from first: byte 13 is held against entry 1.
bool ByteDiffers(const std::uint8_t* first, std::size_t k, const TBlockPattern& pattern) {
    return ((first[k] ^ pattern.Value[k % 12]) & pattern.Mask[k % 12]) != 0;
}

std::size_t FirstDifferingScalar(const std::uint8_t* first, std::size_t bytes,
                                 const TBlockPattern& pattern) {
    return FirstDifferingIn<TWords>(first, bytes, pattern);
}

std::size_t PastLastDifferingScalar(const std::uint8_t* first, std::size_t bytes,
                                    const TBlockPattern& pattern) {
    return PastLastDifferingIn<TWords>(first, bytes, pattern);
}

void WidenContentScalar(const std::uint8_t* row, std::size_t stride, std::size_t rows,
                        std::size_t rowBytes, std::size_t pixelBytes, std::size_t& first,
                        std::size_t& past, const TBlockPattern& pattern) {
    WidenContentIn<TWords>(row, stride, rows, rowBytes, pixelBytes, first, past, pattern);
}

std::size_t RowWithDifferenceScalar(const std::uint8_t* row, std::size_t stride, std::size_t rows,
                                    std::size_t rowBytes, bool first,
                                    const TBlockPattern& pattern) {
    return RowWithDifferenceIn<TWords>(row, stride, rows, rowBytes, first, pattern);
}

} // namespace

int BlockBytes(TVectorPath path, int phases) {
    const int perVector = path == TVectorPath::Avx512 ? 64
                          : path == TVectorPath::Avx2 ? 32
                          : path == TVectorPath::Sse2 ? 16
                                                      : 8;
    // With 3 phases a block is a whole number of 12-byte patterns: 16 * 6 = 96 for Sse2, 64 * 6 /
    // 2 = 192 for Avx512. Otherwise it is a power of two, from 64 to 256.
    return perVector * (phases == 3 ? 6 : 8) / (path == TVectorPath::Avx512 ? 2 : 1);
}

// Goes by path alone, so the caller must pass one the processor can run.
TSpanSearch SpanSearchFor(TVectorPath path) {
#if defined(__i386__) || defined(__x86_64__)
    if (path == TVectorPath::Avx512) return SpanSearchAvx512;
    if (path == TVectorPath::Avx2) return SpanSearchAvx2;
    if (path == TVectorPath::Sse2) return SpanSearchSse2;
#endif
    return SpanSearchScalar;
}

// k counts from first, not from the start of the range, so the pattern stays in phase. No
// difference, or an empty range, gives to.
std::size_t FirstDifferingByteByByte(const std::uint8_t* first, std::size_t from, std::size_t to,
                                     const TBlockPattern& pattern) {
    for (std::size_t k = from; k < to; ++k)
        if (ByteDiffers(first, k, pattern)) return k;
    return to;
}

std::size_t PastLastDifferingByteByByte(const std::uint8_t* first, std::size_t from, std::size_t to,
                                        const TBlockPattern& pattern) {
    // k is one past the byte looked at, so k - 1 cannot wrap even when from is 0.
    for (std::size_t k = to; k > from; --k)
        if (ByteDiffers(first, k - 1, pattern)) return k;
    return from;
}

// Filled by position: the order must follow the members of TSpanSearch.
const TSpanSearch SpanSearchScalar = {FirstDifferingScalar, PastLastDifferingScalar,
                                      WidenContentScalar, RowWithDifferenceScalar};
