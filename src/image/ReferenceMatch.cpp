#include "image/ReferenceMatch.h"

#include "image/PixelCodec.h"
#include "image/RawPixel.h"

TReferenceMatch::TReferenceMatch(const TPixelFormat& format, ColorValue reference)
    : FBitCount(format.BitCount) {
    const TPixelCodec codec(format);
    if (format.Indexed()) {
        const std::uint32_t values = 1u << FBitCount;
        int matching = 0;
        for (std::uint32_t v = 0; v < values; ++v) {
            FIndexMatches[v] = codec.ColorOf(v) == reference;
            if (FIndexMatches[v]) ++matching, FReferenceRaw = v;
        }
        const int perByte = 8 / FBitCount;
        for (int byte = 0; byte < 256; ++byte) {
            bool all = true;
            for (int i = 0; i < perByte; ++i)
                all = all && FIndexMatches[(byte >> (FBitCount * i)) & (values - 1)];
            FByteMatches[byte] = all;
        }
        FNoneMatch = matching == 0;
        FByPattern = matching == 1;
        FSignificant = values - 1;
    } else if (FBitCount > 0) {
        FSignificant = codec.SignificantBits();
        FReferenceRaw = codec.RawOf(reference) & FSignificant;
        FNoneMatch = codec.ColorOf(FReferenceRaw) != reference;
        FByPattern = true;
    }
    // 24-bit pixels repeat every three bytes, so only every three vectors;
    // pixels of every other size fill each vector alike.
    const TVectorPath path = ActiveVectorPath();
    FPattern.Phases = FBitCount == 24 ? 3 : 1;
    FBlockBytes = BlockBytes(path, FPattern.Phases);
    FBlockPixels = FBitCount > 0 ? FBlockBytes * 8 / FBitCount : 1;
    FMatchingBlocks = BlockMatcherFor(path);
    if (!FByPattern) return;
    const int bits = FBitCount;
    for (int bit = 0; bit < int(FPattern.Value.size()) * 8; bit += bits) {
        for (int b = 0; b < bits; ++b) {
            // Pixels fill bytes from the top bit down below 8 bits per pixel,
            // from the low byte up at 8 and more.
            const int at = bits < 8 ? bit + (bits - 1 - b) : bit + b;
            const int byte = at / 8, shift = bits < 8 ? 7 - at % 8 : at % 8;
            if ((FReferenceRaw >> b) & 1) FPattern.Value[byte] |= std::uint8_t(1u << shift);
            if ((FSignificant >> b) & 1) FPattern.Mask[byte] |= std::uint8_t(1u << shift);
        }
    }
}

bool TReferenceMatch::Matches(const std::uint8_t* row, int x) const {
    const std::uint32_t raw = ReadRawPixel(row, x, FBitCount);
    if (!FByPattern) return FIndexMatches[raw];
    return !FNoneMatch && ((raw ^ FReferenceRaw) & FSignificant) == 0;
}

bool TReferenceMatch::ByteMatches(std::uint8_t byte) const {
    if (!FByPattern) return FByteMatches[byte];
    return !FNoneMatch && ((byte ^ FPattern.Value[0]) & FPattern.Mask[0]) == 0;
}

int TReferenceMatch::FirstDiffering(const std::uint8_t* row, int from, int to) const {
    if (FNoneMatch) return from < to ? from : to;
    int x = from;
    const int pixelsPerByteUnit = FBitCount < 8 ? 8 / FBitCount : 1;
    const int bytesPerUnit = FBitCount < 8 ? 1 : FBitCount / 8;
    // Pixels before the first whole byte, one by one.
    const int firstWhole = (from + pixelsPerByteUnit - 1) / pixelsPerByteUnit * pixelsPerByteUnit;
    while (x < to && x < firstWhole) {
        if (!Matches(row, x)) return x;
        ++x;
    }
    if (FByPattern && to - x >= FBlockPixels) {
        const std::size_t blocks = std::size_t((to - x) / FBlockPixels);
        const std::uint8_t* first = row + x / pixelsPerByteUnit * bytesPerUnit;
        x += int(FMatchingBlocks(first, FBlockBytes, blocks, FPattern)) * FBlockPixels;
    }
    if (FBitCount < 8)
        while (to - x >= pixelsPerByteUnit && ByteMatches(row[x / pixelsPerByteUnit]))
            x += pixelsPerByteUnit;
    while (x < to && Matches(row, x)) ++x;
    return x;
}

int TReferenceMatch::LastDiffering(const std::uint8_t* row, int from, int to) const {
    if (FNoneMatch) return from < to ? to - 1 : from - 1;
    int end = to; // pixels [end, to) are known to match
    const int pixelsPerByteUnit = FBitCount < 8 ? 8 / FBitCount : 1;
    const int bytesPerUnit = FBitCount < 8 ? 1 : FBitCount / 8;
    // Pixels after the last whole byte, one by one.
    const int lastWhole = end / pixelsPerByteUnit * pixelsPerByteUnit;
    while (end > from && end > lastWhole) {
        if (!Matches(row, end - 1)) return end - 1;
        --end;
    }
    if (FByPattern && end - from >= FBlockPixels) {
        const std::size_t blocks = std::size_t((end - from) / FBlockPixels);
        const std::uint8_t* last = row + (end - FBlockPixels) / pixelsPerByteUnit * bytesPerUnit;
        end -= int(FMatchingBlocks(last, -FBlockBytes, blocks, FPattern)) * FBlockPixels;
    }
    if (FBitCount < 8)
        while (end - from >= pixelsPerByteUnit && ByteMatches(row[end / pixelsPerByteUnit - 1]))
            end -= pixelsPerByteUnit;
    int x = end - 1;
    while (x >= from && Matches(row, x)) --x;
    return x;
}
