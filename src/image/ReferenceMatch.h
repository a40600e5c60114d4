// Finds, within a stored row, the pixels whose colour differs from one
// reference colour, without turning every pixel into a colour.
//
// When one stored value stands for the reference colour (always so for the
// direct formats, once the bits that do not decide the colour are masked, and
// for most colour tables) the row's bytes are compared with a repeating
// pattern a vector at a time, up to the exact byte that differs. A colour
// table with several entries of the reference colour falls back to looking
// each byte up in a table.
#pragma once

#include <array>
#include <cstdint>

#include "image/BlockMatch.h"
#include "image/ColorValue.h"
#include "image/PixelFormat.h"

class TReferenceMatch {
public:
    TReferenceMatch(const TPixelFormat& format, ColorValue reference);

    // The first x in [from, to) whose pixel has another colour, or to.
    int FirstDiffering(const std::uint8_t* row, int from, int to) const;
    // The last x in [from, to) whose pixel has another colour, or from - 1.
    int LastDiffering(const std::uint8_t* row, int from, int to) const;
    // Over `rows` rows of `width` pixels from `row`, `stride` bytes apart:
    // left = FirstDiffering(row, 0, left) and right = LastDiffering(row,
    // right + 1, width) for each row in turn.
    void WidenContent(const std::uint8_t* row, std::size_t stride, int rows, int width, int& left,
                      int& right) const;
    // Of `rows` rows of `width` pixels, `stride` apart: the first that has a
    // pixel of another colour, or `rows`.
    int FirstRowDiffering(const std::uint8_t* row, std::size_t stride, int rows, int width) const;

private:
    bool Matches(const std::uint8_t* row, int x) const;
    bool ByteMatches(std::uint8_t byte) const;
    int FirstDifferingPixel(const std::uint8_t* row, int from, int to) const;
    int LastDifferingPixel(const std::uint8_t* row, int from, int to) const;

    int FBitCount;
    TSpanSearch FSearch;
    // Pixels compared bit-wise: (raw ^ FReferenceRaw) & FSignificant == 0.
    bool FByPattern = false;
    bool FNoneMatch = false; // no stored value has the reference colour
    std::uint32_t FReferenceRaw = 0;
    std::uint32_t FSignificant = 0;
    // The same repeated over whole blocks.
    TBlockPattern FPattern;
    // Indexed formats: which pixel values have the reference colour, and which
    // whole bytes hold only such values.
    std::array<bool, 256> FIndexMatches{};
    std::array<bool, 256> FByteMatches{};
};
