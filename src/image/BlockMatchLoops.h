// The search of a span, written once over a width of vector: each path's file
// opens a target region for its instruction set (TargetRegion.h), declares a
// struct of its vector operations (a VectorOps) and includes this inside an
// unnamed namespace, so that every path has its own copy built for its own
// target. The templates that take or give vectors are always inlined: no
// vector is passed to a function that is not.
//
// The main loop compares a block of eight vectors with one test, six (two
// rounds of three phases) for 24-bit pixels: few instructions for each
// byte, so that the processor keeps many reads in flight. What is left after
// the last whole block is compared as the block (with one phase, where at
// most half a block is left, the half block) that ends at the span's end,
// which overlaps bytes already known to match. Only a block that differs is
// searched vector by vector. Blocks ask for bytes that will be read about
// ReadAheadBytes later (see BlockMatch.h), further on in their span or in a
// later row.
#pragma once

#include <concepts>
#include <cstring>

#include "image/BlockMatch.h"

#define ORVANE_VECTOR_INLINE __attribute__((always_inline)) inline

// What a path's vectors do. Differ(d, m): whether any bit of d & m is set.
// DifferingBits(x, v, m): a Bits value with a bit (or a byte) not 0 for each
// byte whose (x ^ v) & m is not 0; FirstIn(bits) and PastLastIn(bits), the
// offset of the first such byte and one past the last.
template <class V>
concept VectorOps = requires(const std::uint8_t* p, typename V::Vector a, typename V::Bits bits) {
    { V::bytes } -> std::convertible_to<std::size_t>;
    { V::Load(p) } -> std::same_as<typename V::Vector>;
    { V::Xor(a, a) } -> std::same_as<typename V::Vector>;
    { V::And(a, a) } -> std::same_as<typename V::Vector>;
    { V::Or(a, a) } -> std::same_as<typename V::Vector>;
    { V::Differ(a, a) } -> std::same_as<bool>;
    { V::DifferingBits(a, a, a) } -> std::same_as<typename V::Bits>;
    { V::FirstIn(bits) } -> std::same_as<std::size_t>;
    { V::PastLastIn(bits) } -> std::same_as<std::size_t>;
};

// The operations every width has alike: a vector is a word or one of the
// compilers' vector types, on which the bit operators work; loads are
// unaligned.
template <class VectorType> struct TBitwise {
    using Vector = VectorType;
    static constexpr std::size_t bytes = sizeof(Vector);

    ORVANE_VECTOR_INLINE static Vector Load(const std::uint8_t* p) {
        Vector v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    ORVANE_VECTOR_INLINE static Vector Xor(Vector a, Vector b) { return a ^ b; }
    ORVANE_VECTOR_INLINE static Vector And(Vector a, Vector b) { return a & b; }
    ORVANE_VECTOR_INLINE static Vector Or(Vector a, Vector b) { return a | b; }
};

// Bits of one bit per byte, as a byte mask of the vector gives them.
struct TBitPerByte {
    using Bits = std::uint32_t;
    static std::size_t FirstIn(Bits bits) { return std::size_t(std::countr_zero(bits)); }
    static std::size_t PastLastIn(Bits bits) { return std::size_t(std::bit_width(bits)); }
};

// The pattern's vectors, loaded once for a span; with one phase only the
// first value and mask are used.
template <class V, bool threePhases> struct TPatternVectors {
    static constexpr std::size_t blockBytes = (threePhases ? 6 : 8) * V::bytes;
    typename V::Vector Value0, Value1, Value2, Mask0, Mask1, Mask2;
};

// For blocks that start `phase` bytes into the 12-byte pattern: vector k of
// a block starts at byte k * V::bytes of it, whose phase is
// (phase + k * V::bytes) % 12.
template <class V, bool three>
ORVANE_VECTOR_INLINE TPatternVectors<V, three> LoadPattern(const TBlockPattern& pattern,
                                                           std::size_t phase = 0) {
    const std::uint8_t* value = pattern.Value.data() + phase;
    const std::uint8_t* mask = pattern.Mask.data() + phase;
    constexpr std::size_t period = TBlockPattern::Period;
    constexpr std::size_t phase1 = V::bytes % period, phase2 = 2 * V::bytes % period;
    return {V::Load(value), V::Load(value + phase1), V::Load(value + phase2),
            V::Load(mask),  V::Load(mask + phase1),  V::Load(mask + phase2)};
}

// The bits of the block at b that are not the pattern's, before the mask:
// with three phases one vector for each (p holds the pattern at b's phase:
// the blocks of one search lie whole blocks apart, which keeps the phase
// within the pattern's period, 3 bytes with three phases, 1, 2 or 4 with
// one). The OR of several blocks' bits holds those of each, so that a run
// of blocks is masked once.
template <class V, bool three> struct TBlockBits;
template <class V> struct TBlockBits<V, false> { typename V::Vector Bits; };
template <class V> struct TBlockBits<V, true> { typename V::Vector Phase0, Phase1, Phase2; };

template <class V, bool three>
ORVANE_VECTOR_INLINE TBlockBits<V, three> BlockBitsAt(const std::uint8_t* b,
                                                      const TPatternVectors<V, three>& p) {
    constexpr std::size_t w = V::bytes;
    if constexpr (three) {
        return {V::Or(V::Xor(V::Load(b), p.Value0), V::Xor(V::Load(b + 3 * w), p.Value0)),
                V::Or(V::Xor(V::Load(b + w), p.Value1), V::Xor(V::Load(b + 4 * w), p.Value1)),
                V::Or(V::Xor(V::Load(b + 2 * w), p.Value2), V::Xor(V::Load(b + 5 * w), p.Value2))};
    } else {
        const auto v = p.Value0;
        const auto d01 = V::Or(V::Xor(V::Load(b), v), V::Xor(V::Load(b + w), v));
        const auto d23 = V::Or(V::Xor(V::Load(b + 2 * w), v), V::Xor(V::Load(b + 3 * w), v));
        const auto d45 = V::Or(V::Xor(V::Load(b + 4 * w), v), V::Xor(V::Load(b + 5 * w), v));
        const auto d67 = V::Or(V::Xor(V::Load(b + 6 * w), v), V::Xor(V::Load(b + 7 * w), v));
        return {V::Or(V::Or(d01, d23), V::Or(d45, d67))};
    }
}

// Adds a block's bits to those of the blocks before it. The empty asm takes
// and gives the bits so far, so that the compiler keeps each block's reads
// after those of the blocks before: without it, GCC gathered each phase's
// vectors of a run of four blocks, reading the run's bytes three times over,
// a vector in three each time. Read in memory order, the processor's
// prefetching keeps more reads in flight: on a cream 24-bit picture with
// margins above and below only, the trim went from 1.07-1.09 times the floor
// to 0.98-1.00 under Wine.
template <class V, bool three>
ORVANE_VECTOR_INLINE void AddBits(TBlockBits<V, three>& to, const TBlockBits<V, three>& bits) {
    if constexpr (three) {
        to.Phase0 = V::Or(to.Phase0, bits.Phase0);
        to.Phase1 = V::Or(to.Phase1, bits.Phase1);
        to.Phase2 = V::Or(to.Phase2, bits.Phase2);
        if constexpr (V::bytes > 8) asm("" : "+x"(to.Phase0), "+x"(to.Phase1), "+x"(to.Phase2));
    } else {
        to.Bits = V::Or(to.Bits, bits.Bits);
    }
}

// The differences of the bits, as a vector for Differs: with three phases
// each phase's mask applied, with one the mask is applied there.
template <class V, bool three>
ORVANE_VECTOR_INLINE typename V::Vector Difference(const TBlockBits<V, three>& bits,
                                                   const TPatternVectors<V, three>& p) {
    if constexpr (three)
        return V::Or(V::Or(V::And(bits.Phase0, p.Mask0), V::And(bits.Phase1, p.Mask1)),
                     V::And(bits.Phase2, p.Mask2));
    else
        return bits.Bits;
}

// Whether a difference has a bit that counts: with one phase the mask is
// applied here, with three it was applied to each phase.
template <class V, bool three>
ORVANE_VECTOR_INLINE bool Differs(typename V::Vector d, const TPatternVectors<V, three>& p) {
    if constexpr (three)
        return V::Differ(d, d);
    else
        return V::Differ(d, p.Mask0);
}

// Whether any byte of the block at b differs.
template <class V, bool three>
ORVANE_VECTOR_INLINE bool BlockDiffers(const std::uint8_t* b, const TPatternVectors<V, three>& p) {
    return Differs(Difference(BlockBitsAt(b, p), p), p);
}

// The pattern's phase at byte `at` of a span: one phase repeats every 1, 2
// or 4 bytes.
template <bool three> constexpr std::size_t PhaseAt(std::size_t at) {
    return three ? at % TBlockPattern::Period : at % 4;
}

// The bytes that differ in the vector at offset `at` of the span (searched
// only where a block differs: the pattern is loaded at the vector's phase).
template <class V, bool three>
ORVANE_VECTOR_INLINE typename V::Bits DifferingAt(const std::uint8_t* first, std::size_t at,
                                                  const TBlockPattern& pattern) {
    const std::size_t phase = PhaseAt<three>(at);
    return V::DifferingBits(V::Load(first + at), V::Load(pattern.Value.data() + phase),
                            V::Load(pattern.Mask.data() + phase));
}

// The first differing byte in [from, to), or to; or, with `last`, one past
// the last, or from. to - from is at most a block. Vector by vector from the
// end the search starts at; the last vector read ends at the other end and
// overlaps bytes already known to match.
template <class V, bool three, bool last>
ORVANE_VECTOR_INLINE std::size_t DifferingNear(const std::uint8_t* first, std::size_t from,
                                               std::size_t to, const TBlockPattern& pattern) {
    if (to - from < V::bytes)
        return last ? PastLastDifferingByteByByte(first, from, to, pattern)
                    : FirstDifferingByteByByte(first, from, to, pattern);
    for (std::size_t done = 0;; done += V::bytes) {
        const bool inside = to - from - done > V::bytes;
        const std::size_t at =
            last ? (inside ? to - V::bytes - done : from) : (inside ? from + done : to - V::bytes);
        if (const auto d = DifferingAt<V, three>(first, at, pattern))
            return at + (last ? V::PastLastIn(d) : V::FirstIn(d));
        if (!inside) return last ? from : to;
    }
}

// Which blocks of a span are tested four at a time, and ask for bytes ahead
// how far: each block that starts before offset Until (past the span's end
// for all), for the byte Distance after its start, or for none where
// Distance is 0.
struct TReadAhead {
    std::size_t Distance = 0, Until = 0;
};

// Within the span itself, up to ReadAheadBytes before its end: what lies
// beyond may be bytes that nobody reads.
inline TReadAhead WithinSpan(std::size_t bytes, bool readAhead) {
    if (!readAhead) return {0, bytes};
    return bytes > ReadAheadBytes ? TReadAhead{ReadAheadBytes, bytes - ReadAheadBytes}
                                  : TReadAhead{};
}

// In the same place of the row so many rows on that the rows' parts read in
// between hold about ReadAheadBytes, for the whole span, where the band has
// that row: rows read in parts (`read` bytes of each) are not one stream in
// memory, and the processor's prefetching starts anew on each part.
inline TReadAhead RowsOn(std::size_t r, std::size_t rows, std::size_t stride, std::size_t read,
                         bool readAhead) {
    if (!readAhead) return {0, SIZE_MAX};
    const std::size_t rowsOn = read == 0 ? rows : (ReadAheadBytes + read - 1) / read;
    return r + rowsOn < rows ? TReadAhead{rowsOn * stride, SIZE_MAX} : TReadAhead{};
}

// Whether the run of four blocks that ends at the span's end differs, with
// the pattern loaded at its phase.
template <class V, bool three>
ORVANE_VECTOR_INLINE bool LastRunDiffers(const std::uint8_t* first, std::size_t bytes,
                                         const TBlockPattern& pattern) {
    constexpr std::size_t block = TPatternVectors<V, three>::blockBytes, run = 4 * block;
    const auto p = LoadPattern<V, three>(pattern, PhaseAt<three>(bytes - run));
    const std::uint8_t* const r = first + bytes - run;
    auto bits = BlockBitsAt(r, p);
    for (std::size_t k = block; k < run; k += block) AddBits(bits, BlockBitsAt(r + k, p));
    return Differs(Difference(bits, p), p);
}

// The first block from b on (blocks up to lastBlock) that differs, or the
// first one past lastBlock, or (three phases) the span's end where no byte
// from b on differs; first is the span's start.
template <class V, bool three>
ORVANE_VECTOR_INLINE const std::uint8_t*
FirstBlockDiffering(const std::uint8_t* first, const std::uint8_t* b, const std::uint8_t* lastBlock,
                    TReadAhead ahead, const TBlockPattern& pattern,
                    const TPatternVectors<V, three>& p) {
    constexpr std::size_t block = TPatternVectors<V, three>::blockBytes;
    // The word path's blocks are short and its own instructions bound it: a
    // hint for each would cost more than it brings. Reading more than the
    // cache holds, a test and a branch for each block took about 14 % longer
    // natively than one for every 16; a row that differs early pays for a
    // long run, read again block by block. So the blocks before ahead.Until
    // are tested four at a time, and those of a run that differs (again,
    // from the cache) and the last of them one by one. With three phases,
    // where the runs go on to the span's end, the blocks after the last
    // whole run are the run that ends there instead, overlapping bytes known
    // to match, tested once: on the cream 24-bit frame that took 2-4 % off
    // natively and under Wine; with one phase, whose runs are longer, the
    // overlap read again cost as much on the picture the cache holds.
    if constexpr (block >= 96) {
        constexpr std::size_t run = 4 * block;
        const std::size_t bytes = std::size_t(lastBlock - first) + block;
        const std::size_t blocksEnd = bytes - block + 1;
        const bool toTheEnd = three && ahead.Until >= blocksEnd && bytes >= run;
        const std::uint8_t* const batchedEnd =
            first + (ahead.Until < blocksEnd ? ahead.Until : blocksEnd);
        const std::uint8_t* const end = first + bytes;
        const auto runFits = [&] {
            return toTheEnd ? std::size_t(end - b) > run
                            : b < batchedEnd && std::size_t(batchedEnd - b) >= run;
        };
        for (; runFits(); b += run) {
            auto bits = BlockBitsAt(b, p);
            if (ahead.Distance) __builtin_prefetch(b + ahead.Distance, 0, 1);
            for (std::size_t k = block; k < run; k += block) {
                AddBits(bits, BlockBitsAt(b + k, p));
                if (ahead.Distance) __builtin_prefetch(b + k + ahead.Distance, 0, 1);
            }
            if (Differs(Difference(bits, p), p)) break;
        }
        if (toTheEnd && b <= lastBlock && std::size_t(end - b) <= run &&
            !LastRunDiffers<V, three>(first, bytes, pattern))
            return end;
        for (; b < batchedEnd; b += block) {
            if (ahead.Distance) __builtin_prefetch(b + ahead.Distance, 0, 1);
            if (BlockDiffers(b, p)) return b;
        }
    }
    while (b <= lastBlock && !BlockDiffers(b, p)) b += block;
    return b;
}

// The first vector boundary after the vector that starts at `first`.
template <class V>
ORVANE_VECTOR_INLINE const std::uint8_t* NextVectorBoundary(const std::uint8_t* first) {
    return reinterpret_cast<const std::uint8_t*>(
        reinterpret_cast<std::uintptr_t>(first + V::bytes) & ~std::uintptr_t(V::bytes - 1));
}

// Where a span's search goes on after its first vector, read as it lies:
// where that vector matches, from the next vector boundary on, with p loaded
// at that phase; else from the span's start, where the blocks find the
// difference.
template <class V, bool three>
ORVANE_VECTOR_INLINE const std::uint8_t* PastFirstVector(const std::uint8_t* first,
                                                         const TBlockPattern& pattern,
                                                         TPatternVectors<V, three>& p) {
    if (V::Differ(V::Xor(V::Load(first), p.Value0), p.Mask0)) return first;
    const std::uint8_t* const b = NextVectorBoundary<V>(first);
    p = LoadPattern<V, three>(pattern, PhaseAt<three>(std::size_t(b - first)));
    return b;
}

// The first differing byte of a span of at least a block with a pattern of
// one phase, where nothing is asked ahead: runs of four blocks, then blocks,
// and what is left as the block or, where that is at most half a block, the
// half block that ends at the span's end. The tail read as the block that
// ends there read up to 7/8 of a block again, from the cache: on the 32-bit
// picture's rows of 2,400 bytes, 176 of them.
template <class V>
ORVANE_VECTOR_INLINE std::size_t
FirstDifferingOnePhase(const std::uint8_t* first, std::size_t bytes, const TBlockPattern& pattern) {
    constexpr std::size_t w = V::bytes, block = 8 * w, half = 4 * w, run = 4 * block;
    auto p = LoadPattern<V, false>(pattern);
    const std::uint8_t* b = PastFirstVector(first, pattern, p);
    const std::uint8_t* const end = first + bytes;
    const auto halfDiffers = [&p](const std::uint8_t* h) {
        const auto v = p.Value0;
        return V::Differ(V::Or(V::Or(V::Xor(V::Load(h), v), V::Xor(V::Load(h + w), v)),
                               V::Or(V::Xor(V::Load(h + 2 * w), v), V::Xor(V::Load(h + 3 * w), v))),
                         p.Mask0);
    };
    const auto firstIn = [first, &pattern](const std::uint8_t* at, std::size_t n) {
        const std::size_t from = std::size_t(at - first);
        return DifferingNear<V, false, false>(first, from, from + n, pattern);
    };
    for (; std::size_t(end - b) >= run; b += run) {
        auto bits = BlockBitsAt(b, p);
        for (std::size_t k = block; k < run; k += block) AddBits(bits, BlockBitsAt(b + k, p));
        if (Differs(Difference(bits, p), p)) {
            while (!BlockDiffers(b, p)) b += block;
            return firstIn(b, block);
        }
    }
    for (; std::size_t(end - b) > block; b += block)
        if (BlockDiffers(b, p)) return firstIn(b, block);
    // What is left, at most a block, as the block or the half block that
    // ends at the span's end.
    const std::size_t tail = std::size_t(end - b) > half ? block : half;
    b = end - tail;
    p = LoadPattern<V, false>(pattern, PhaseAt<false>(bytes - tail));
    if (tail == block ? BlockDiffers(b, p) : halfDiffers(b)) return firstIn(b, tail);
    return bytes;
}

// The first differing byte of the span, or `bytes`; or, with `last`, one
// past the last, or 0. Reads forwards either way, as the rows lie in memory,
// so that the end of one row's part and the start of the next row's are read
// as one stream: with `last`, the blocks that differ are searched from their
// own end as they come. After the first vector the blocks start on a vector's
// boundary, with the pattern at their phase: a span starts anywhere in a row,
// and a load that straddles two cache lines costs two.
template <class V, bool three, bool last>
ORVANE_VECTOR_INLINE std::size_t DifferingWith(const std::uint8_t* first, std::size_t bytes,
                                               const TBlockPattern& pattern, TReadAhead ahead) {
    constexpr std::size_t block = TPatternVectors<V, three>::blockBytes;
    if constexpr (!three && !last && V::bytes > 8)
        if (bytes >= block && !ahead.Distance && ahead.Until >= bytes)
            return FirstDifferingOnePhase<V>(first, bytes, pattern);
    if (bytes < block) return DifferingNear<V, three, last>(first, 0, bytes, pattern);
    auto p = LoadPattern<V, three>(pattern);
    const std::uint8_t* const lastBlock = first + (bytes - block);
    const std::uint8_t* b = first;
    if constexpr (V::bytes > 8) b = PastFirstVector(first, pattern, p);
    std::size_t past = 0;
    for (;;) {
        b = FirstBlockDiffering(first, b, lastBlock, ahead, pattern, p);
        if (b > lastBlock) break;
        const std::size_t from = std::size_t(b - first);
        const std::size_t found = DifferingNear<V, three, last>(first, from, from + block, pattern);
        if constexpr (!last) return found;
        past = found;
        b += block;
    }
    if (b == first + bytes ||
        !BlockDiffers(lastBlock, LoadPattern<V, three>(pattern, PhaseAt<three>(bytes - block))))
        return last ? past : bytes;
    return DifferingNear<V, three, last>(first, bytes - block, bytes, pattern);
}

// Of the ReadStreams stretches StreamsApart long from a: the offset of the
// first run of blocks at which any stretch differs, or StreamsApart. A
// block of each stretch is read in turn, and a run of blocks of each tested
// once: a run of one stretch and then the other's took 3-6 % longer on the
// pictures of a dot.
template <class V, bool three>
ORVANE_VECTOR_INLINE std::size_t FirstRunDifferingInStreams(const std::uint8_t* a,
                                                            const TPatternVectors<V, three>& p) {
    constexpr std::size_t block = TPatternVectors<V, three>::blockBytes, run = 4 * block;
    constexpr std::size_t apart = StreamsApart;
    static_assert(apart % run == 0 && apart % TBlockPattern::Period == 0);
    for (std::size_t k = 0; k < apart; k += run) {
        auto bits = BlockBitsAt(a + k, p);
        for (std::size_t s = 1; s < ReadStreams; ++s)
            AddBits(bits, BlockBitsAt(a + s * apart + k, p));
        for (std::size_t j = block; j < run; j += block)
            for (std::size_t s = 0; s < ReadStreams; ++s)
                AddBits(bits, BlockBitsAt(a + s * apart + k + j, p));
        if (Differs(Difference(bits, p), p)) return k;
    }
    return apart;
}

// Of a span of at least ReadStreams stretches and a vector: how many bytes
// from its start are known to match, a multiple of the pattern's period (the
// rest is searched with the pattern as it is). After the first vector, read
// as it lies, the span is read in groups of stretches from the next vector
// boundary, up to the first run of any stretch that differs. A difference in
// a later stretch leaves the earlier ones' bytes after that run unread, which
// the rest of the search reads first.
template <class V, bool three>
ORVANE_VECTOR_INLINE std::size_t MatchingInStreams(const std::uint8_t* first, std::size_t bytes,
                                                   const TBlockPattern& pattern) {
    constexpr std::size_t group = ReadStreams * StreamsApart;
    auto p = LoadPattern<V, three>(pattern);
    const std::uint8_t* const start = PastFirstVector(first, pattern, p);
    std::size_t matching = std::size_t(start - first);
    while (start != first && bytes - matching >= group) {
        const std::size_t k = FirstRunDifferingInStreams(first + matching, p);
        matching += k == StreamsApart ? group : k;
        if (k < StreamsApart) break;
    }
    return matching - matching % TBlockPattern::Period;
}

// The first differing byte of the span, or `bytes`: a long one where nothing
// is asked ahead partly in several streams. One search for the rest and for a
// span read in one stream, as the exe holds each inlined search once more
// for every place that calls it (its `ahead`, asking nothing, holds for the
// rest too).
template <class V, bool three>
ORVANE_VECTOR_INLINE std::size_t FirstDiffering(const std::uint8_t* first, std::size_t bytes,
                                                const TBlockPattern& pattern, TReadAhead ahead) {
    std::size_t from = 0;
    if constexpr (V::bytes > 8)
        if (bytes >= ReadStreams * StreamsApart + V::bytes && !ahead.Distance &&
            ahead.Until >= bytes)
            from = MatchingInStreams<V, three>(first, bytes, pattern);
    return from + DifferingWith<V, three, false>(first + from, bytes - from, pattern, ahead);
}

// Whether the two spans `bytes` long (at least a run of blocks) from a and
// from a + apart match throughout, read in turn, a block of each: two rows'
// parts beside the content, read so, make two streams of reads rather than
// one, which the processor's prefetching keeps more of in flight. Both
// start at a pixel, so that the pattern's phase is the same at the same
// offset of each. After the first vectors, as they lie, runs of blocks from
// the first span's next vector boundary, then blocks, then the block that
// ends at the spans' end.
template <class V, bool three>
ORVANE_VECTOR_INLINE bool BothMatch(const std::uint8_t* a, std::size_t apart, std::size_t bytes,
                                    const TBlockPattern& pattern) {
    constexpr std::size_t block = TPatternVectors<V, three>::blockBytes, run = 4 * block;
    const std::uint8_t* const c = a + apart;
    auto p = LoadPattern<V, three>(pattern);
    if (V::Differ(V::Or(V::Xor(V::Load(a), p.Value0), V::Xor(V::Load(c), p.Value0)), p.Mask0))
        return false;
    std::size_t k = std::size_t(NextVectorBoundary<V>(a) - a);
    p = LoadPattern<V, three>(pattern, PhaseAt<three>(k));
    const auto blocksDiffer = [&](std::size_t at, std::size_t blocks,
                                  const TPatternVectors<V, three>& q) {
        auto bits = BlockBitsAt(a + at, q);
        AddBits(bits, BlockBitsAt(c + at, q));
        for (std::size_t j = block; j < blocks * block; j += block) {
            AddBits(bits, BlockBitsAt(a + at + j, q));
            AddBits(bits, BlockBitsAt(c + at + j, q));
        }
        return Differs(Difference(bits, q), q);
    };
    for (; bytes - k >= run; k += run)
        if (blocksDiffer(k, 4, p)) return false;
    for (; bytes - k > block; k += block)
        if (blocksDiffer(k, 1, p)) return false;
    return !blocksDiffer(bytes - block, 1,
                         LoadPattern<V, three>(pattern, PhaseAt<three>(bytes - block)));
}

template <class V, bool three>
std::size_t FirstDifferingIn(const std::uint8_t* first, std::size_t bytes,
                             const TBlockPattern& pattern);
template <class V, bool three>
std::size_t PastLastDifferingIn(const std::uint8_t* first, std::size_t bytes,
                                const TBlockPattern& pattern);

// The content's columns over a band of rows: the bytes before `first` and
// from `past` on match in every row so far; each row's part before `first`
// and from `past` on is read, and the bounds widen to whole pixels around
// what differs there. Where rows follow each other without padding, a row's
// right part and the next row's left part lie side by side in memory and
// are read as one search, the pattern going on across the rows' ends as a
// row holds whole pixels: half as many searches, which counts where the
// parts are short and the cache holds them. Only where that span differs are
// its two parts told apart, by calls to the entry points (rare, and so not
// built into this loop once more).
template <class V, bool three>
void WidenContentIn(const std::uint8_t* row, std::size_t stride, std::size_t rows,
                    std::size_t rowBytes, std::size_t pixelBytes, std::size_t& first,
                    std::size_t& past, const TBlockPattern& pattern) {
    std::size_t f = first, p = past;
    const auto widenLeft = [&](std::size_t at) {
        if (at < f) f = at - at % pixelBytes;
    };
    const auto widenRight = [&](std::size_t from, std::size_t end) {
        if (end) p = (from + end + pixelBytes - 1) / pixelBytes * pixelBytes;
    };
    const bool joined = stride == rowBytes;
    constexpr bool vectors = V::bytes > 8;
    if (joined && rows) widenLeft(FirstDifferingIn<V, three>(row, f, pattern));
    for (std::size_t r = 0; r < rows; ++r, row += stride) {
        const std::size_t right = rowBytes - p, next = r + 1 < rows ? f : 0;
        const std::size_t bytes = joined ? right + next : f;
        std::size_t at;
        TReadAhead ahead{0, SIZE_MAX};
        if (vectors && joined && next && !pattern.ReadAhead) {
            // The rows whose joined parts match throughout, in a loop of
            // their own: the bounds stay, and with nothing asked ahead the
            // search is the one of a constant TReadAhead. Each span starts
            // a stream of reads of its own, which the processor's
            // prefetching takes up only after its first lines came late:
            // those of the span two rows on are asked for here. With three
            // phases too, though it is one more copy of their search in the
            // exe: under Wine the cream frame's trim took 1.028-1.047 times
            // the floor, against 1.046-1.059 without.
            const auto askForSpanOf = [&](std::size_t rowsOn) {
                __builtin_prefetch(row + rowsOn * stride + p);
                __builtin_prefetch(row + rowsOn * stride + p + 64);
            };
            for (;; ++r, row += stride) {
                // Two rows at a time where a third follows them; where
                // either differs, the first again on its own, from the
                // cache.
                if (r + 3 < rows && bytes >= 4 * TPatternVectors<V, three>::blockBytes) {
                    askForSpanOf(2);
                    askForSpanOf(3);
                    if (BothMatch<V, three>(row + p, stride, bytes, pattern)) {
                        ++r;
                        row += stride;
                        continue;
                    }
                }
                if (r + 2 < rows) askForSpanOf(2);
                at = DifferingWith<V, three, false>(row + p, bytes, pattern, ahead);
                if (at != bytes || r + 2 >= rows) break;
            }
        } else {
            ahead = RowsOn(r, rows, stride, f + (rowBytes - p), pattern.ReadAhead);
            at = DifferingWith<V, three, false>(joined ? row + p : row, bytes, pattern, ahead);
        }
        if (!joined) {
            widenLeft(at);
            widenRight(p, DifferingWith<V, three, true>(row + p, right, pattern, ahead));
        } else if (at >= right && at < bytes) {
            widenLeft(at - right);
        } else if (at < right) {
            const std::size_t from = p + at - at % pixelBytes;
            widenRight(from, PastLastDifferingIn<V, three>(row + from, rowBytes - from, pattern));
            if (next) widenLeft(FirstDifferingIn<V, three>(row + stride, f, pattern));
        }
    }
    first = f;
    past = p;
}

// Of `rows` rows of rowBytes, `stride` apart: the first row that has a
// differing byte, or `rows`. A row is read up to its first differing byte.
// Rows without padding between them are searched as one span, so that the
// search reads, and asks for bytes ahead, across their ends: the pattern
// goes on there, as a row holds whole pixels (at 24 bits without padding, a
// multiple of 4 of them).
template <class V, bool three>
std::size_t RowWithDifferenceIn(const std::uint8_t* row, std::size_t stride, std::size_t rows,
                                std::size_t rowBytes, const TBlockPattern& pattern) {
    const bool joined = stride == rowBytes && (!three || rowBytes % TBlockPattern::Period == 0);
    const std::size_t bytes = joined ? rows * rowBytes : rowBytes, spans = joined ? 1 : rows;
    for (std::size_t r = 0; r < spans; ++r) {
        const TReadAhead ahead = joined ? WithinSpan(bytes, pattern.ReadAhead)
                                        : RowsOn(r, rows, stride, rowBytes, pattern.ReadAhead);
        const std::size_t at = FirstDiffering<V, three>(row + r * stride, bytes, pattern, ahead);
        if (at < bytes) return r + at / rowBytes;
    }
    return rows;
}

// The entry points, built for the region's target.
template <class V, bool three>
std::size_t FirstDifferingIn(const std::uint8_t* first, std::size_t bytes,
                             const TBlockPattern& pattern) {
    return FirstDiffering<V, three>(first, bytes, pattern, WithinSpan(bytes, pattern.ReadAhead));
}

template <class V, bool three>
std::size_t PastLastDifferingIn(const std::uint8_t* first, std::size_t bytes,
                                const TBlockPattern& pattern) {
    return DifferingWith<V, three, true>(first, bytes, pattern,
                                         WithinSpan(bytes, pattern.ReadAhead));
}

template <VectorOps V, bool three>
constexpr TSpanSearch SpanSearchOver = {FirstDifferingIn<V, three>, PastLastDifferingIn<V, three>,
                                        WidenContentIn<V, three>, RowWithDifferenceIn<V, three>};

template <VectorOps V>
constexpr TPathSearches SearchesOver = {SpanSearchOver<V, false>, SpanSearchOver<V, true>};
