// Little-endian fields of file headers.
#pragma once

#include <cstdint>
#include <vector>

// Reads and appends little-endian numbers byte by byte, so the machine's own byte order and the
// pointer's alignment do not matter. The readers check no length: the caller makes sure that 2 or
// 4 bytes are there.
inline std::uint16_t Le16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}
inline std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
inline std::int32_t LeInt32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(Le32(p));
}

inline void PutLe16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
inline void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutLe16(out, value & 0xFFFF);
    PutLe16(out, value >> 16);
}
