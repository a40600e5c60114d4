// The search of a span, written once over a width of vector: each path's file
// defines ORVANE_VECTOR_INLINE (always_inline, with the path's target) and a
// struct of its vector operations, then includes this inside an unnamed
// namespace, so that every path has its own copy built for its own target.
// No vector is passed to a function that is not inlined.
//
// V has: Vector, the type; bytes, its size; shorterBlocks, 2 where a block
// holds half as many vectors (64-byte ones), else 1; Load(p); Xor, And, Or;
// Differ(d, m), whether any bit of d & m is set; DifferingBits(x, v, m), a
// Bits value with a bit (or a byte) not 0 for each byte whose (x ^ v) & m is
// not 0; FirstIn(bits) and PastLastIn(bits), the offset of the first such
// byte and one past the last; and Drop(bits, n), Keep(bits, n), bits without
// the first n bytes (the others moved down) and with only the first n.
//
// The main loop compares a block of eight vectors with one test, six (two
// rounds of three phases) for 24-bit pixels, half as many 64-byte vectors:
// few instructions for each byte, so that the processor keeps many reads in
// flight. What is left after the last whole block is compared as the block
// that ends at the span's end, which overlaps bytes already known to match.
// Only a block that differs is searched vector by vector. Each block asks
// for bytes that will be read about ReadAheadBytes later (see BlockMatch.h),
// further on in its span or in a later row.
//
// The paths' files repeat one another's shape (the struct of operations and
// the four entry points) on purpose: each entry point must carry its own
// target attribute, which a template shared by all cannot give it.
#pragma once

#include "image/BlockMatch.h"

// The pattern's vectors, loaded once for a span; with one phase only the
// first value and mask are used.
template <class V, bool threePhases> struct TPatternVectors {
    static constexpr std::size_t blockBytes = (threePhases ? 6 : 8) * V::bytes / V::shorterBlocks;
    typename V::Vector Value0, Value1, Value2, Mask0, Mask1, Mask2;
};

// Vector k of a block starts at byte k * V::bytes, whose phase in the 12-byte
// pattern is (k * V::bytes) % 12.
template <class V, bool three>
ORVANE_VECTOR_INLINE TPatternVectors<V, three> LoadPattern(const TBlockPattern& pattern) {
    const std::uint8_t* value = pattern.Value.data();
    const std::uint8_t* mask = pattern.Mask.data();
    constexpr std::size_t phase1 = V::bytes % 12, phase2 = 2 * V::bytes % 12;
    return {V::Load(value), V::Load(value + phase1), V::Load(value + phase2),
            V::Load(mask),  V::Load(mask + phase1),  V::Load(mask + phase2)};
}

// The differences in the block at b, as a vector for Differs (the OR of
// several blocks' differences holds those of each). With three phases a
// block starts at a multiple of three pixels from the span's start.
template <class V, bool three>
ORVANE_VECTOR_INLINE typename V::Vector BlockDifference(const std::uint8_t* b,
                                                        const TPatternVectors<V, three>& p) {
    constexpr std::size_t w = V::bytes;
    if constexpr (three && V::shorterBlocks == 2) {
        return V::Or(V::Or(V::And(V::Xor(V::Load(b), p.Value0), p.Mask0),
                           V::And(V::Xor(V::Load(b + w), p.Value1), p.Mask1)),
                     V::And(V::Xor(V::Load(b + 2 * w), p.Value2), p.Mask2));
    } else if constexpr (three) {
        const auto d0 = V::Or(V::Xor(V::Load(b), p.Value0), V::Xor(V::Load(b + 3 * w), p.Value0));
        const auto d1 =
            V::Or(V::Xor(V::Load(b + w), p.Value1), V::Xor(V::Load(b + 4 * w), p.Value1));
        const auto d2 =
            V::Or(V::Xor(V::Load(b + 2 * w), p.Value2), V::Xor(V::Load(b + 5 * w), p.Value2));
        return V::Or(V::Or(V::And(d0, p.Mask0), V::And(d1, p.Mask1)), V::And(d2, p.Mask2));
    } else if constexpr (V::shorterBlocks == 2) {
        const auto v = p.Value0;
        const auto d01 = V::Or(V::Xor(V::Load(b), v), V::Xor(V::Load(b + w), v));
        const auto d23 = V::Or(V::Xor(V::Load(b + 2 * w), v), V::Xor(V::Load(b + 3 * w), v));
        return V::Or(d01, d23);
    } else {
        const auto v = p.Value0;
        const auto d01 = V::Or(V::Xor(V::Load(b), v), V::Xor(V::Load(b + w), v));
        const auto d23 = V::Or(V::Xor(V::Load(b + 2 * w), v), V::Xor(V::Load(b + 3 * w), v));
        const auto d45 = V::Or(V::Xor(V::Load(b + 4 * w), v), V::Xor(V::Load(b + 5 * w), v));
        const auto d67 = V::Or(V::Xor(V::Load(b + 6 * w), v), V::Xor(V::Load(b + 7 * w), v));
        return V::Or(V::Or(d01, d23), V::Or(d45, d67));
    }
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
    return Differs(BlockDifference(b, p), p);
}

// The bytes that differ in the vector at offset `at` of the span. With one
// phase every pixel-aligned vector holds the same pattern.
template <class V, bool three>
ORVANE_VECTOR_INLINE typename V::Bits DifferingAt(const std::uint8_t* first, std::size_t at,
                                                  const TBlockPattern& pattern,
                                                  const TPatternVectors<V, three>& p) {
    if constexpr (three) {
        const std::size_t phase = at % 12;
        return V::DifferingBits(V::Load(first + at), V::Load(pattern.Value.data() + phase),
                                V::Load(pattern.Mask.data() + phase));
    } else {
        return V::DifferingBits(V::Load(first + at), p.Value0, p.Mask0);
    }
}

// The first differing byte in [from, to), or to; to - from is at most a
// block. Vector by vector, the rest with the vector that ends at `to`.
template <class V, bool three>
ORVANE_VECTOR_INLINE std::size_t FirstDifferingNear(const std::uint8_t* first, std::size_t from,
                                                    std::size_t to, const TBlockPattern& pattern,
                                                    const TPatternVectors<V, three>& p) {
    if (to - from < V::bytes) return FirstDifferingByteByByte(first, from, to, pattern);
    std::size_t i = from;
    for (; to - i >= V::bytes; i += V::bytes)
        if (const auto d = DifferingAt(first, i, pattern, p)) return i + V::FirstIn(d);
    if (i == to) return to;
    const std::size_t last = to - V::bytes;
    const auto d = V::Drop(DifferingAt(first, last, pattern, p), i - last);
    return d ? i + V::FirstIn(d) : to;
}

// One past the last differing byte in [from, to), or from: vector by vector
// from `to` back, the rest with the vector that starts at `from`.
template <class V, bool three>
ORVANE_VECTOR_INLINE std::size_t PastLastDifferingNear(const std::uint8_t* first, std::size_t from,
                                                       std::size_t to, const TBlockPattern& pattern,
                                                       const TPatternVectors<V, three>& p) {
    if (to - from < V::bytes) return PastLastDifferingByteByByte(first, from, to, pattern);
    std::size_t end = to;
    for (; end - from >= V::bytes; end -= V::bytes)
        if (const auto d = DifferingAt(first, end - V::bytes, pattern, p))
            return end - V::bytes + V::PastLastIn(d);
    if (end == from) return from;
    const auto d = V::Keep(DifferingAt(first, from, pattern, p), end - from);
    return d ? from + V::PastLastIn(d) : from;
}

// Which blocks of a span ask for bytes ahead, and how far: each block that
// starts before offset Until (past the span's end for all), for the byte
// Distance after its start.
struct TReadAhead {
    std::size_t Distance = 0, Until = 0;
};

// Within the span itself, up to ReadAheadBytes before its end: what lies
// beyond may be bytes that nobody reads.
inline TReadAhead WithinSpan(std::size_t bytes) {
    return bytes > ReadAheadBytes ? TReadAhead{ReadAheadBytes, bytes - ReadAheadBytes}
                                  : TReadAhead{};
}

// In the same place of the row so many rows on that the rows' parts read in
// between hold about ReadAheadBytes, for the whole span, where the band has
// that row: rows read in parts (`read` bytes of each) are not one stream in
// memory, and the processor's prefetching starts anew on each part.
inline TReadAhead RowsOn(std::size_t r, std::size_t rows, std::size_t stride, std::size_t read) {
    const std::size_t rowsOn = read == 0 ? rows : (ReadAheadBytes + read - 1) / read;
    return r + rowsOn < rows ? TReadAhead{rowsOn * stride, SIZE_MAX} : TReadAhead{};
}

// The first block from b on (blocks up to lastBlock) that differs, or the
// first one past lastBlock; first is the span's start.
template <class V, bool three>
ORVANE_VECTOR_INLINE const std::uint8_t*
FirstBlockDiffering(const std::uint8_t* first, const std::uint8_t* b, const std::uint8_t* lastBlock,
                    TReadAhead ahead, const TPatternVectors<V, three>& p) {
    constexpr std::size_t block = TPatternVectors<V, three>::blockBytes;
    // The word path's blocks are short and its own instructions bound it: a
    // hint for each would cost more than it brings. Reading more than the
    // cache holds, a test and a branch for each block took about 14 % longer
    // natively than one for every 16; a row that differs early pays for a
    // long run, read again block by block. So the hinted blocks are tested
    // four at a time, and those of a run that differs (again, from the
    // cache) and the last hinted ones one by one.
    if constexpr (block >= 96) {
        constexpr std::size_t run = 4 * block;
        const std::size_t blocksEnd = std::size_t(lastBlock - first) + 1;
        const std::uint8_t* const hintedEnd =
            first + (ahead.Until < blocksEnd ? ahead.Until : blocksEnd);
        for (; b < hintedEnd && std::size_t(hintedEnd - b) >= run; b += run) {
            auto d = BlockDifference(b, p);
            __builtin_prefetch(b + ahead.Distance, 0, 1);
            for (std::size_t k = block; k < run; k += block) {
                d = V::Or(d, BlockDifference(b + k, p));
                __builtin_prefetch(b + k + ahead.Distance, 0, 1);
            }
            if (Differs(d, p)) break;
        }
        for (; b < hintedEnd; b += block) {
            __builtin_prefetch(b + ahead.Distance, 0, 1);
            if (BlockDiffers(b, p)) return b;
        }
    }
    while (b <= lastBlock && !BlockDiffers(b, p)) b += block;
    return b;
}

template <class V, bool three>
ORVANE_VECTOR_INLINE std::size_t FirstDifferingWith(const std::uint8_t* first, std::size_t bytes,
                                                    const TBlockPattern& pattern,
                                                    TReadAhead ahead) {
    const auto p = LoadPattern<V, three>(pattern);
    constexpr std::size_t block = TPatternVectors<V, three>::blockBytes;
    if (bytes < block) return FirstDifferingNear(first, 0, bytes, pattern, p);
    const std::uint8_t* const lastBlock = first + (bytes - block);
    const std::uint8_t* const b = FirstBlockDiffering(first, first, lastBlock, ahead, p);
    const std::size_t from = std::size_t(b - first);
    if (b <= lastBlock) return FirstDifferingNear(first, from, from + block, pattern, p);
    if (from == bytes || !BlockDiffers(lastBlock, p)) return bytes;
    return FirstDifferingNear(first, from, bytes, pattern, p);
}

// Reads forwards, as the rows lie in memory, so that the end of one row's
// part and the start of the next row's are read as one stream: the blocks
// that differ are searched from their own end as they come.
template <class V, bool three>
ORVANE_VECTOR_INLINE std::size_t PastLastDifferingWith(const std::uint8_t* first, std::size_t bytes,
                                                       const TBlockPattern& pattern,
                                                       TReadAhead ahead) {
    const auto p = LoadPattern<V, three>(pattern);
    constexpr std::size_t block = TPatternVectors<V, three>::blockBytes;
    if (bytes < block) return PastLastDifferingNear(first, 0, bytes, pattern, p);
    const std::uint8_t* const lastBlock = first + (bytes - block);
    const std::uint8_t* b = first;
    std::size_t past = 0;
    for (;;) {
        b = FirstBlockDiffering(first, b, lastBlock, ahead, p);
        if (b > lastBlock) break;
        const std::size_t from = std::size_t(b - first);
        past = PastLastDifferingNear(first, from, from + block, pattern, p);
        b += block;
    }
    if (b == first + bytes || !BlockDiffers(lastBlock, p)) return past;
    return PastLastDifferingNear(first, bytes - block, bytes, pattern, p);
}

// The content's columns over a band of rows: the bytes before `first` and
// from `past` on match in every row so far; each row's part before `first`
// and from `past` on is read, and the bounds widen to whole pixels around
// what differs there. The pattern's vectors stay loaded for the band, and
// every row costs two searches and no call.
template <class V, bool three>
ORVANE_VECTOR_INLINE void WidenContentWith(const std::uint8_t* row, std::size_t stride,
                                           std::size_t rows, std::size_t rowBytes,
                                           std::size_t pixelBytes, std::size_t& first,
                                           std::size_t& past, const TBlockPattern& pattern) {
    std::size_t f = first, p = past;
    for (std::size_t r = 0; r < rows; ++r, row += stride) {
        const TReadAhead ahead = RowsOn(r, rows, stride, f + (rowBytes - p));
        const std::size_t at = FirstDifferingWith<V, three>(row, f, pattern, ahead);
        if (at < f) f = at - at % pixelBytes;
        const std::size_t end =
            PastLastDifferingWith<V, three>(row + p, rowBytes - p, pattern, ahead);
        if (end) p += (end + pixelBytes - 1) / pixelBytes * pixelBytes;
    }
    first = f;
    past = p;
}

// Of `rows` rows of rowBytes, `stride` apart: one past the last row that has
// a differing byte (reading every row forwards), or 0; or, with `first`, the
// first such row, or `rows`. A row is read up to its first differing byte.
// Rows without padding between them are searched as one span from each row
// on, so that the search reads, and asks for bytes ahead, across their ends:
// the pattern goes on there, as a row holds whole pixels (at 24 bits without
// padding, a multiple of 4 of them).
template <class V, bool three>
ORVANE_VECTOR_INLINE std::size_t RowWithDifferenceWith(const std::uint8_t* row, std::size_t stride,
                                                       std::size_t rows, std::size_t rowBytes,
                                                       bool first, const TBlockPattern& pattern) {
    const bool joined = stride == rowBytes && (!three || rowBytes % 12 == 0);
    std::size_t found = first ? rows : 0;
    for (std::size_t r = 0; r < rows;) {
        const std::size_t bytes = joined ? (rows - r) * rowBytes : rowBytes;
        const TReadAhead ahead = joined ? WithinSpan(bytes) : RowsOn(r, rows, stride, rowBytes);
        const std::size_t at =
            FirstDifferingWith<V, three>(row + r * stride, bytes, pattern, ahead);
        if (at == bytes) {
            if (joined) break;
            ++r;
            continue;
        }
        const std::size_t differing = r + at / rowBytes;
        if (first) return differing;
        found = r = differing + 1;
    }
    return found;
}

template <class V>
ORVANE_VECTOR_INLINE std::size_t RowWithDifferenceIn(const std::uint8_t* row, std::size_t stride,
                                                     std::size_t rows, std::size_t rowBytes,
                                                     bool first, const TBlockPattern& pattern) {
    return pattern.Phases == 3
               ? RowWithDifferenceWith<V, true>(row, stride, rows, rowBytes, first, pattern)
               : RowWithDifferenceWith<V, false>(row, stride, rows, rowBytes, first, pattern);
}

template <class V>
ORVANE_VECTOR_INLINE void WidenContentIn(const std::uint8_t* row, std::size_t stride,
                                         std::size_t rows, std::size_t rowBytes,
                                         std::size_t pixelBytes, std::size_t& first,
                                         std::size_t& past, const TBlockPattern& pattern) {
    if (pattern.Phases == 3)
        WidenContentWith<V, true>(row, stride, rows, rowBytes, pixelBytes, first, past, pattern);
    else
        WidenContentWith<V, false>(row, stride, rows, rowBytes, pixelBytes, first, past, pattern);
}

template <class V>
ORVANE_VECTOR_INLINE std::size_t FirstDifferingIn(const std::uint8_t* first, std::size_t bytes,
                                                  const TBlockPattern& pattern) {
    const TReadAhead ahead = WithinSpan(bytes);
    return pattern.Phases == 3 ? FirstDifferingWith<V, true>(first, bytes, pattern, ahead)
                               : FirstDifferingWith<V, false>(first, bytes, pattern, ahead);
}

template <class V>
ORVANE_VECTOR_INLINE std::size_t PastLastDifferingIn(const std::uint8_t* first, std::size_t bytes,
                                                     const TBlockPattern& pattern) {
    const TReadAhead ahead = WithinSpan(bytes);
    return pattern.Phases == 3 ? PastLastDifferingWith<V, true>(first, bytes, pattern, ahead)
                               : PastLastDifferingWith<V, false>(first, bytes, pattern, ahead);
}
