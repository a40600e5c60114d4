// A block of pixel rows in the layout of a device-independent bitmap: each row
// padded to a multiple of 4 bytes, rows one stride apart, row 0 the top row.
// Several images may look at one store (copies, and the windows that trimming
// makes); a store is never changed while more than one image refers to it.
// One spare row follows the last, so that a window's rows, each read a whole
// stride long (as GDI reads a DIB's rows), never run past the store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class TPixelStore {
public:
    // Rows of the given byte size, contents undefined. Raises EOutOfMemory
    // when the size cannot be held, before anything is allocated.
    TPixelStore(std::uint64_t rowBytes, std::uint64_t rows);

    std::size_t Stride() const { return FStride; }
    std::uint8_t* Row(std::size_t y) { return FBytes.get() + y * FStride; }
    const std::uint8_t* Row(std::size_t y) const { return FBytes.get() + y * FStride; }

private:
    std::size_t FStride;
    std::unique_ptr<std::uint8_t[]> FBytes;
};
