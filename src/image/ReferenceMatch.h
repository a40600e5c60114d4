// Finds, within a stored row, the pixels whose colour differs from one
// reference colour, without turning every pixel into a colour: direct formats
// compare the bits that decide the colour, many pixels at a time; indexed
// formats look the pixel values up in a table.
#pragma once

#include <array>
#include <cstdint>

#include "image/ColorValue.h"
#include "image/PixelFormat.h"

class TReferenceMatch {
public:
    TReferenceMatch(const TPixelFormat& format, ColorValue reference);

    // The first x in [from, to) whose pixel has another colour, or to.
    int FirstDiffering(const std::uint8_t* row, int from, int to) const;
    // The last x in [from, to) whose pixel has another colour, or from - 1.
    int LastDiffering(const std::uint8_t* row, int from, int to) const;

private:
    bool Matches(const std::uint8_t* row, int x) const;
    bool WholeByteMatches(std::uint8_t byte) const { return FByteMatches[byte]; }
    int PixelsPerByte() const { return 8 / FBitCount; }
    int FirstDifferingDirect(const std::uint8_t* row, int from, int to) const;
    int LastDifferingDirect(const std::uint8_t* row, int from, int to) const;
    int FirstDifferingIndexed(const std::uint8_t* row, int from, int to) const;
    int LastDifferingIndexed(const std::uint8_t* row, int from, int to) const;

    int FBitCount;
    bool FIndexed;
    // Direct formats: a pixel matches when (raw ^ FReferenceRaw) & FSignificant
    // is 0. FNoneMatch when no stored value has the reference colour.
    std::uint32_t FReferenceRaw = 0;
    std::uint32_t FSignificant = 0;
    bool FNoneMatch = false;
    // Indexed formats: which pixel values have the reference colour, and which
    // whole bytes hold only such values.
    std::array<bool, 256> FIndexMatches{};
    std::array<bool, 256> FByteMatches{};
};
