/*
 * The constructor reduces the reference colour to one of three forms: a masked value repeated as a
 * byte pattern, tables over pixel values and whole bytes, or the finding that no stored value has
 * it. The row searches rule out an empty range first, then the no-match case, then the tables, and
 * only then use the pattern. The vector search counts in bytes, so they convert its answers to
 * pixels, and below 8 bits the pixel loops settle the exact one. The const methods only read this
 * prepared state.
 */
#include "image/ReferenceMatch.h"

#include "image/PixelCodec.h"
#include "image/RawPixel.h"

TReferenceMatch::TReferenceMatch(const TPixelFormat& format, ColorValue reference)
    : FBitCount(format.BitCount) {
    const TPixelCodec codec(format);
    if (format.Indexed()) {
        // At most 256 values, at 8 bits, which is what both tables have room for.
        const std::uint32_t values = 1u << FBitCount;
        int matching = 0;
        for (std::uint32_t v = 0; v < values; ++v) {
            FIndexMatches[v] = codec.ColorOf(v) == reference;
            // With several matches this keeps the last one, which is why the pattern is used only
            // when exactly one entry matches.
            if (FIndexMatches[v]) ++matching, FReferenceRaw = v;
        }
        const int perByte = 8 / FBitCount;
        for (int byte = 0; byte < 256; ++byte) {
            bool all = true;
            for (int i = 0; i < perByte; ++i)
                all = all && FIndexMatches[(byte >> (FBitCount * i)) & (values - 1)];
            // At 4 bits, with entries 2 and 5 both of the reference colour, the bytes 0x22, 0x25,
            // 0x52 and 0x55 are marked and 0x23 is not.
            FByteMatches[byte] = all;
        }
        FNoneMatch = matching == 0;
        FByPattern = matching == 1;
        FSignificant = values - 1;
    } else if (FBitCount > 0) {
        FSignificant = codec.SignificantBits();
        FReferenceRaw = codec.RawOf(reference) & FSignificant;
        // Turning the value back into a colour shows whether the format can hold the reference
        // exactly. If not, FByPattern is still set, so code that compares with the pattern must
        // test FNoneMatch first.
        FNoneMatch = codec.ColorOf(FReferenceRaw) != reference;
        FByPattern = true;
    }
    // 24-bit pixels repeat every three bytes, so only every three vectors,
    // unless their bytes are alike; pixels of every other size fill each
    // vector alike.
    FSearch =
        SpanSearchFor(ActiveVectorPath(), PatternPhases(FBitCount, FReferenceRaw, FSignificant));
    // The path and this choice are taken once here; an object already built keeps them when the
    // active ones change.
    FPattern.ReadAhead = ActiveReadAhead();
    if (!FByPattern) return;
    // One period holds whole pixels at every bit count; the rest of the
    // pattern repeats it (bit by bit all of it took 1 % of a trim of a
    // picture the cache holds).
    const int bits = FBitCount;
    constexpr std::size_t period = TBlockPattern::Period;
    for (int bit = 0; bit < int(period) * 8; bit += bits) {
        for (int b = 0; b < bits; ++b) {
            // Pixels fill bytes from the top bit down below 8 bits per pixel,
            // from the low byte up at 8 and more.
            const int at = bits < 8 ? bit + (bits - 1 - b) : bit + b;
            // At 4 bits, bit 0 of the first pixel's value has at = 3, so it lands in byte 0 at
            // shift 4, the low end of the high nibble. The value 5 thus gives bytes of 0x55.
            const int byte = at / 8, shift = bits < 8 ? 7 - at % 8 : at % 8;
            if ((FReferenceRaw >> b) & 1) FPattern.Value[byte] |= std::uint8_t(1u << shift);
            if ((FSignificant >> b) & 1) FPattern.Mask[byte] |= std::uint8_t(1u << shift);
        }
    }
    // Must run upwards: past the second period it copies bytes this loop has itself written.
    for (std::size_t k = period; k < FPattern.Value.size(); ++k) {
        FPattern.Value[k] = FPattern.Value[k - period];
        FPattern.Mask[k] = FPattern.Mask[k - period];
    }
}

bool TReferenceMatch::Matches(const std::uint8_t* row, int x) const {
    const std::uint32_t raw = ReadRawPixel(row, x, FBitCount);
    if (!FByPattern) return FIndexMatches[raw];
    return !FNoneMatch && ((raw ^ FReferenceRaw) & FSignificant) == 0;
}

bool TReferenceMatch::ByteMatches(std::uint8_t byte) const {
    if (!FByPattern) return FByteMatches[byte];
    // Below 8 bits each byte holds whole pixels, so every pattern byte is alike and the first can
    // stand for all.
    return !FNoneMatch && ((byte ^ FPattern.Value[0]) & FPattern.Mask[0]) == 0;
}

// Pixels of whole bytes are found from the byte that differs. Below 8 bits
// the whole bytes are searched, and the pixels of the byte that differs and
// of the part bytes at either end are read one by one.
int TReferenceMatch::FirstDiffering(const std::uint8_t* row, int from, int to) const {
    if (from >= to) return to;
    if (FNoneMatch) return from;
    if (!FByPattern) return FirstDifferingPixel(row, from, to);
    if (FBitCount >= 8) {
        const std::size_t pixelBytes = std::size_t(FBitCount / 8);
        const std::size_t at = FSearch.FirstDiffering(
            row + from * pixelBytes, std::size_t(to - from) * pixelBytes, FPattern);
        // A differing byte anywhere in a pixel names that pixel: at 32 bits, byte 9 gives pixel 2
        // after from. With no difference the search has to answer the span's length, which gives
        // to.
        return from + int(at / pixelBytes);
    }
    const int perByte = 8 / FBitCount;
    // Rounds from up and to down to byte edges. At 4 bits, from 3 and to 9 give bytes 2 and 3
    // (pixels 4 to 7), leaving pixel 3 as head and pixel 8 as tail.
    const int wholeFrom = (from + perByte - 1) / perByte, wholeTo = to / perByte;
    if (wholeFrom >= wholeTo) return FirstDifferingPixel(row, from, to);
    const int head = FirstDifferingPixel(row, from, wholeFrom * perByte);
    if (head < wholeFrom * perByte) return head;
    const std::size_t at =
        FSearch.FirstDiffering(row + wholeFrom, std::size_t(wholeTo - wholeFrom), FPattern);
    // The first pixel of the differing byte, which may itself match. With no difference this is
    // the start of the tail, so the last call covers both cases.
    const int x = (wholeFrom + int(at)) * perByte;
    return FirstDifferingPixel(row, x, to);
}

int TReferenceMatch::LastDiffering(const std::uint8_t* row, int from, int to) const {
    if (from >= to) return from - 1;
    if (FNoneMatch) return to - 1;
    if (!FByPattern) return LastDifferingPixel(row, from, to);
    if (FBitCount >= 8) {
        const std::size_t pixelBytes = std::size_t(FBitCount / 8);
        const std::size_t past = FSearch.PastLastDiffering(
            row + from * pixelBytes, std::size_t(to - from) * pixelBytes, FPattern);
        // Rounds up, since past may end inside a pixel: at 24 bits, past 7 means byte 6 differs,
        // giving 3 - 1 = pixel 2 after from. Past 0 gives from - 1, no difference.
        return from + int((past + pixelBytes - 1) / pixelBytes) - 1;
    }
    const int perByte = 8 / FBitCount;
    const int wholeFrom = (from + perByte - 1) / perByte, wholeTo = to / perByte;
    if (wholeFrom >= wholeTo) return LastDifferingPixel(row, from, to);
    // The tail comes first because the last difference is wanted; the whole bytes and the head
    // matter only if it matches.
    const int tail = LastDifferingPixel(row, wholeTo * perByte, to);
    if (tail >= wholeTo * perByte) return tail;
    const std::size_t past =
        FSearch.PastLastDiffering(row + wholeFrom, std::size_t(wholeTo - wholeFrom), FPattern);
    const int end = (wholeFrom + int(past)) * perByte;
    return LastDifferingPixel(row, from, end);
}

void TReferenceMatch::WidenContent(const std::uint8_t* row, std::size_t stride, int rows, int width,
                                   int& left, int& right) const {
    if (FByPattern && !FNoneMatch && FBitCount >= 8) {
        const std::size_t pixelBytes = std::size_t(FBitCount / 8);
        // Inclusive right becomes an exclusive byte bound: at 24 bits, left 4 and right 9 become
        // 12 and 30. On return past must lie on a pixel edge, as the division rounds down.
        std::size_t first = std::size_t(left) * pixelBytes,
                    past = std::size_t(right + 1) * pixelBytes;
        FSearch.WidenContent(row, stride, std::size_t(rows), std::size_t(width) * pixelBytes,
                             pixelBytes, first, past, FPattern);
        left = int(first / pixelBytes);
        right = int(past / pixelBytes) - 1;
        return;
    }
    // Only pixels outside the known content are read, so the bounds can only move outwards.
    // Starting from left = width and right = -1 searches full rows until content is found.
    for (int r = 0; r < rows; ++r, row += stride) {
        left = FirstDiffering(row, 0, left);
        right = LastDiffering(row, right + 1, width);
    }
}

int TReferenceMatch::FirstRowDiffering(const std::uint8_t* row, std::size_t stride, int rows,
                                       int width) const {
    if (FByPattern && !FNoneMatch && FBitCount >= 8)
        return int(FSearch.RowWithDifference(row, stride, std::size_t(rows),
                                             std::size_t(width) * std::size_t(FBitCount / 8),
                                             FPattern));
    // Rows of zero width never count as differing, even when no stored value matches, because an
    // empty range gives back width.
    for (int r = 0; r < rows; ++r, row += stride)
        if (FirstDiffering(row, 0, width) < width) return r;
    return rows;
}

// Pixel by pixel, whole bytes at a time where they all match.
int TReferenceMatch::FirstDifferingPixel(const std::uint8_t* row, int from, int to) const {
    // Zero turns the byte steps off at 8 bits and more, where the loop goes pixel by pixel.
    const int perByte = FBitCount < 8 ? 8 / FBitCount : 0;
    int x = from;
    while (x < to) {
        if (perByte && x % perByte == 0 && to - x >= perByte && ByteMatches(row[x / perByte])) {
            x += perByte;
            continue;
        }
        if (!Matches(row, x)) return x;
        ++x;
    }
    return to;
}

int TReferenceMatch::LastDifferingPixel(const std::uint8_t* row, int from, int to) const {
    const int perByte = FBitCount < 8 ? 8 / FBitCount : 0;
    int end = to; // pixels [end, to) match
    while (end > from) {
        // When end is on a byte edge, the byte just before it holds the perByte pixels that end
        // there; it may be skipped only if none lies before from.
        if (perByte && end % perByte == 0 && end - from >= perByte &&
            ByteMatches(row[end / perByte - 1])) {
            end -= perByte;
            continue;
        }
        if (!Matches(row, end - 1)) return end - 1;
        --end;
    }
    return from - 1;
}
