#include "image/ReferenceMatch.h"

#include <cstring>

#include "image/PixelCodec.h"
#include "image/RawPixel.h"

namespace {

// 16 bytes compared at once (SSE2 on x86; plain words where there is none).
using TVector = std::uint64_t __attribute__((vector_size(16)));

TVector LoadVector(const std::uint8_t* p) {
    TVector v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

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
    // 24 bytes repeat the pattern of every bit count; a block is 48 bytes for
    // 24 bits and 64 otherwise (three and four vectors).
    FBlockBytes = FBitCount == 24 ? 48 : 64;
    FBlockPixels = FBitCount > 0 ? FBlockBytes * 8 / FBitCount : 1;
    if (!FByPattern) return;
    const int bits = FBitCount;
    for (int bit = 0; bit < 48 * 8; bit += bits) {
        for (int b = 0; b < bits; ++b) {
            // Pixels fill bytes from the top bit down below 8 bits per pixel,
            // from the low byte up at 8 and more.
            const int at = bits < 8 ? bit + (bits - 1 - b) : bit + b;
            const int byte = at / 8, shift = bits < 8 ? 7 - at % 8 : at % 8;
            if ((FReferenceRaw >> b) & 1) FPatternValue[byte] |= std::uint8_t(1u << shift);
            if ((FSignificant >> b) & 1) FPatternMask[byte] |= std::uint8_t(1u << shift);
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
    return !FNoneMatch && ((byte ^ FPatternValue[0]) & FPatternMask[0]) == 0;
}

bool TReferenceMatch::BlockMatches(const std::uint8_t* p) const {
    const TVector v0 = LoadVector(FPatternValue.data()), m0 = LoadVector(FPatternMask.data());
    const TVector v1 = LoadVector(FPatternValue.data() + 16),
                  m1 = LoadVector(FPatternMask.data() + 16);
    const TVector v2 = LoadVector(FPatternValue.data() + 32),
                  m2 = LoadVector(FPatternMask.data() + 32);
    TVector difference = ((LoadVector(p) ^ v0) & m0) | ((LoadVector(p + 16) ^ v1) & m1) |
                         ((LoadVector(p + 32) ^ v2) & m2);
    if (FBlockBytes == 64) difference |= (LoadVector(p + 48) ^ v0) & m0;
    return (difference[0] | difference[1]) == 0;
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
    if (FByPattern) {
        while (to - x >= FBlockPixels && BlockMatches(row + x / pixelsPerByteUnit * bytesPerUnit))
            x += FBlockPixels;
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
    if (FByPattern) {
        while (end - from >= FBlockPixels &&
               BlockMatches(row + (end - FBlockPixels) / pixelsPerByteUnit * bytesPerUnit))
            end -= FBlockPixels;
    }
    if (FBitCount < 8)
        while (end - from >= pixelsPerByteUnit && ByteMatches(row[end / pixelsPerByteUnit - 1]))
            end -= pixelsPerByteUnit;
    int x = end - 1;
    while (x >= from && Matches(row, x)) --x;
    return x;
}
