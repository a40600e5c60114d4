// Stored pixel values inside one row of the device-independent layout: below
// 8 bits per pixel the leftmost pixel is in the top bits of a byte, from 16
// bits on pixels are little-endian. x counts pixels from the row's start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline std::uint32_t ReadRawPixel(const std::uint8_t* row, int x, int bitCount) {
    switch (bitCount) {
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4:
        return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu;
    case 8:
        return row[x];
    case 16:
        return row[2 * x] | std::uint32_t{row[2 * x + 1]} << 8;
    case 24: {
        const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
        return p[0] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
    }
    default: {
        std::uint32_t v;
        std::memcpy(&v, row + 4 * static_cast<std::size_t>(x), 4);
        return v;
    }
    }
}

inline void WriteRawPixel(std::uint8_t* row, int x, int bitCount, std::uint32_t raw) {
    switch (bitCount) {
    case 1: {
        const auto bit = static_cast<std::uint8_t>(0x80u >> (x & 7));
        row[x >> 3] = static_cast<std::uint8_t>((row[x >> 3] & ~bit) | (raw & 1 ? bit : 0));
        return;
    }
    case 4: {
        const int shift = (x & 1) ? 0 : 4;
        const auto keep = static_cast<std::uint8_t>(~(0xFu << shift));
        row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & keep) | (raw & 0xFu) << shift);
        return;
    }
    case 8:
        row[x] = static_cast<std::uint8_t>(raw);
        return;
    case 16:
        row[2 * x] = static_cast<std::uint8_t>(raw);
        row[2 * x + 1] = static_cast<std::uint8_t>(raw >> 8);
        return;
    case 24: {
        std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
        p[0] = static_cast<std::uint8_t>(raw);
        p[1] = static_cast<std::uint8_t>(raw >> 8);
        p[2] = static_cast<std::uint8_t>(raw >> 16);
        return;
    }
    default:
        std::memcpy(row + 4 * static_cast<std::size_t>(x), &raw, 4);
        return;
    }
}

// Sets count pixels from x on to raw.
void FillRawPixels(std::uint8_t* row, int x, int count, int bitCount, std::uint32_t raw);
