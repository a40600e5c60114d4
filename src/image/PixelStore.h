// Pixel rows in the layout of a device-independent bitmap: each row padded to
// a multiple of 4 bytes, row 0 the top row. The rows lie in bands: within a
// band they are one stride apart; bands are separate blocks of at most
// 64 MiB (a single row larger than that is a band of its own), so that a
// large picture fits wherever a 32-bit address space has room in pieces.
// Several images may look at one store (copies, and the windows that trimming
// makes); a store is never changed while more than one image refers to it.
// One spare row follows the last row of each band, so that a window's rows,
// each read a whole stride long (as GDI reads a DIB's rows), never run past
// the band.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TPixelStore {
public:
    static constexpr std::size_t largestBand = std::size_t{64} << 20;
    // More than a 32-bit process can ever hold.
    static constexpr std::uint64_t largestStore = std::uint64_t{3} << 30;

    // Rows of the given byte size, contents undefined. Raises EOutOfMemory
    // when the size cannot be held, before anything is allocated, or when a
    // band cannot be had.
    TPixelStore(std::uint64_t rowBytes, std::uint64_t rows, std::size_t bandLimit = largestBand);

    std::size_t Stride() const { return FStride; }
    std::uint8_t* Row(std::size_t y) {
        return FBands[y / FRowsPerBand].get() + (y % FRowsPerBand) * FStride;
    }
    const std::uint8_t* Row(std::size_t y) const {
        return FBands[y / FRowsPerBand].get() + (y % FRowsPerBand) * FStride;
    }
    // How many rows from y on lie one stride apart, to the end of y's band.
    std::size_t RowsInBandFrom(std::size_t y) const { return FRowsPerBand - y % FRowsPerBand; }
    // The bytes the store holds, spare rows included.
    std::uint64_t HeldBytes() const { return (std::uint64_t{FRows} + FBands.size()) * FStride; }
    // Every byte 0.
    void Clear();

private:
    // Band i's bytes, its spare row included.
    std::size_t BandBytes(std::size_t band) const;

    std::size_t FStride;
    std::size_t FRows;
    std::size_t FRowsPerBand;
    std::vector<std::unique_ptr<std::uint8_t[]>> FBands;
};
