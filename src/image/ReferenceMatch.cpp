#include "image/ReferenceMatch.h"

#include <cstring>

#include "image/PixelCodec.h"

namespace {

// 64-bit words of a repeating pixel pattern: 8 bytes hold whole pixels of 16
// and 32 bits; 24-bit pixels repeat every 3 words.
struct TWordPattern {
    std::uint64_t Value[3];
    std::uint64_t Significant[3];
    int Period; // words
    int PixelsPerPeriod;
};

TWordPattern MakePattern(int bitCount, std::uint32_t raw, std::uint32_t significant) {
    TWordPattern p{};
    const int bytesPerPixel = bitCount / 8;
    p.Period = bitCount == 24 ? 3 : 1;
    p.PixelsPerPeriod = p.Period * 8 / bytesPerPixel;
    std::uint8_t value[24], mask[24];
    for (int i = 0; i < p.PixelsPerPeriod; ++i)
        for (int b = 0; b < bytesPerPixel; ++b) {
            value[i * bytesPerPixel + b] = static_cast<std::uint8_t>(raw >> (8 * b));
            mask[i * bytesPerPixel + b] = static_cast<std::uint8_t>(significant >> (8 * b));
        }
    std::memcpy(p.Value, value, 8 * static_cast<std::size_t>(p.Period));
    std::memcpy(p.Significant, mask, 8 * static_cast<std::size_t>(p.Period));
    return p;
}

// True when the block of blocks * period words at p matches the pattern.
bool BlockMatches(const std::uint8_t* p, const TWordPattern& pattern, int blockPeriods) {
    std::uint64_t difference = 0;
    for (int k = 0; k < blockPeriods; ++k)
        for (int w = 0; w < pattern.Period; ++w) {
            std::uint64_t word;
            std::memcpy(&word, p + 8 * (k * pattern.Period + w), 8);
            difference |= (word ^ pattern.Value[w]) & pattern.Significant[w];
        }
    return difference == 0;
}

// Blocks of 16 pixels for 24 and 32 bits, 32 pixels for 16 bits.
int BlockPeriods(const TWordPattern& pattern) { return pattern.Period == 3 ? 2 : 8; }

} // namespace

TReferenceMatch::TReferenceMatch(const TPixelFormat& format, ColorValue reference)
    : FBitCount(format.BitCount), FIndexed(format.Indexed()) {
    const TPixelCodec codec(format);
    if (FIndexed) {
        const std::uint32_t values = 1u << FBitCount;
        for (std::uint32_t v = 0; v < values; ++v) FIndexMatches[v] = codec.ColorOf(v) == reference;
        const int perByte = 8 / FBitCount;
        for (int byte = 0; byte < 256; ++byte) {
            bool all = true;
            for (int i = 0; i < perByte; ++i)
                all = all && FIndexMatches[(byte >> (FBitCount * i)) & (values - 1)];
            FByteMatches[byte] = all;
        }
        return;
    }
    FSignificant = codec.SignificantBits();
    FReferenceRaw = codec.RawOf(reference) & FSignificant;
    FNoneMatch = codec.ColorOf(FReferenceRaw) != reference;
}

bool TReferenceMatch::Matches(const std::uint8_t* row, int x) const {
    const std::uint32_t raw = ReadRawPixel(row, x, FBitCount);
    if (FIndexed) return FIndexMatches[raw];
    return !FNoneMatch && ((raw ^ FReferenceRaw) & FSignificant) == 0;
}

int TReferenceMatch::FirstDiffering(const std::uint8_t* row, int from, int to) const {
    if (from >= to) return to;
    return FIndexed ? FirstDifferingIndexed(row, from, to) : FirstDifferingDirect(row, from, to);
}

int TReferenceMatch::LastDiffering(const std::uint8_t* row, int from, int to) const {
    if (from >= to) return from - 1;
    return FIndexed ? LastDifferingIndexed(row, from, to) : LastDifferingDirect(row, from, to);
}

int TReferenceMatch::FirstDifferingDirect(const std::uint8_t* row, int from, int to) const {
    if (FNoneMatch) return from;
    const TWordPattern pattern = MakePattern(FBitCount, FReferenceRaw, FSignificant);
    const int periods = BlockPeriods(pattern);
    const int blockPixels = periods * pattern.PixelsPerPeriod;
    const std::size_t bytesPerPixel = static_cast<std::size_t>(FBitCount / 8);
    int x = from;
    while (to - x >= blockPixels && BlockMatches(row + x * bytesPerPixel, pattern, periods))
        x += blockPixels;
    while (x < to && Matches(row, x)) ++x;
    return x;
}

int TReferenceMatch::LastDifferingDirect(const std::uint8_t* row, int from, int to) const {
    if (FNoneMatch) return to - 1;
    const TWordPattern pattern = MakePattern(FBitCount, FReferenceRaw, FSignificant);
    const int periods = BlockPeriods(pattern);
    const int blockPixels = periods * pattern.PixelsPerPeriod;
    const std::size_t bytesPerPixel = static_cast<std::size_t>(FBitCount / 8);
    int end = to; // pixels [end, to) are known to match
    while (end - from >= blockPixels &&
           BlockMatches(row + (end - blockPixels) * bytesPerPixel, pattern, periods))
        end -= blockPixels;
    int x = end - 1;
    while (x >= from && Matches(row, x)) --x;
    return x;
}

int TReferenceMatch::FirstDifferingIndexed(const std::uint8_t* row, int from, int to) const {
    const int perByte = PixelsPerByte();
    int x = from;
    while (x < to && x % perByte != 0 && Matches(row, x)) ++x;
    if (x < to && x % perByte != 0) return x;
    while (to - x >= perByte && WholeByteMatches(row[x / perByte])) x += perByte;
    while (x < to && Matches(row, x)) ++x;
    return x;
}

int TReferenceMatch::LastDifferingIndexed(const std::uint8_t* row, int from, int to) const {
    const int perByte = PixelsPerByte();
    int end = to; // pixels [end, to) are known to match
    while (end > from && end % perByte != 0 && Matches(row, end - 1)) --end;
    if (end > from && end % perByte != 0) return end - 1;
    while (end - from >= perByte && WholeByteMatches(row[end / perByte - 1])) end -= perByte;
    int x = end - 1;
    while (x >= from && Matches(row, x)) --x;
    return x;
}
