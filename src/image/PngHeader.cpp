/*
 * Checks a PNG's opening chunks without decoding any pixels and works out how much memory the
 * picture would take. ReadPngHeader comes first: the size estimates use the fields it has
 * accepted, and PaletteEntries starts at the end of the header chunk without looking at it again.
 * IndicesWithin holds a row of packed indices against such a palette count.
 */
#include "image/PngHeader.h"

#include <array>
#include <cstring>
#include <limits>

#include "image/PixelFormat.h"
#include "image/PixelStore.h"

namespace {

constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t headerLength = 13;
// Signature, chunk length and type, the header, its CRC.
constexpr std::size_t headerEnd = 8 + 8 + headerLength + 4;

std::uint32_t Be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

bool IsAllowedDepth(std::uint8_t colorType, std::uint8_t depth) {
    switch (colorType) {
    case 0: // grey
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: // palette
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2: // red, green, blue
    case 4: // grey and alpha
    case 6: // red, green, blue and alpha
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

} // namespace

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    // Built on the first call and then shared: entry n is the remainder left by the single byte n,
    // so the loop below takes a whole byte per step.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::optional<TPngHeader> ReadPngHeader(const std::uint8_t* bytes, std::size_t size) {
    // The size test must stand first, as it covers the reads after it. The CRC is over the type
    // and the 13 header bytes, 17 from offset 12, and is stored at offset 29.
    if (size < headerEnd || std::memcmp(bytes, signature, sizeof signature) != 0 ||
        Be32(bytes + 8) != headerLength || std::memcmp(bytes + 12, "IHDR", 4) != 0 ||
        Crc32(bytes + 12, 4 + headerLength) != Be32(bytes + 12 + 4 + headerLength))
        return std::nullopt;
    const std::uint8_t* field = bytes + 16;
    TPngHeader header;
    header.Width = Be32(field);
    header.Height = Be32(field + 4);
    header.BitDepth = field[8];
    header.ColorType = field[9];
    const std::uint8_t compression = field[10], filter = field[11], interlace = field[12];
    constexpr std::uint32_t largestSide = std::numeric_limits<std::int32_t>::max();
    if (header.Width == 0 || header.Width > largestSide || header.Height == 0 ||
        header.Height > largestSide || !IsAllowedDepth(header.ColorType, header.BitDepth) ||
        compression != 0 || filter != 0 || interlace > 1)
        return std::nullopt;
    header.Interlaced = interlace == 1;
    return header;
}

std::uint64_t DecoderCopyBytes(const TPngHeader& header) {
    return RowBytes(header.Width, header.BitDepth == 16 ? 64 : 32) * header.Height;
}

// Both copies are counted as held at once: 25000 x 20000 at 8 bits takes 2,000,000,000 bytes each,
// which passes the first limit, but the sum exceeds 3 GiB.
bool IsTakeablePng(const TPngHeader& header) {
    const std::uint64_t decoderCopy = DecoderCopyBytes(header);
    const std::uint64_t ownCopy = RowBytes(header.Width, 32) * header.Height;
    return decoderCopy <= std::uint64_t{std::numeric_limits<std::int32_t>::max()} &&
           decoderCopy + ownCopy <= TPixelStore::largestStore;
}

std::optional<std::uint32_t> PaletteEntries(const std::uint8_t* bytes, std::size_t size) {
    std::size_t at = headerEnd;
    // A chunk takes 12 bytes besides its data: length, type and CRC.
    while (at <= size && size - at >= 12) {
        const std::uint64_t length = Be32(bytes + at);
        const std::uint8_t* type = bytes + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0) return std::nullopt;
        // The loop's test keeps this subtraction from wrapping, and the check in turn keeps the
        // next position within size.
        if (length > size - at - 12) return std::nullopt;
        if (std::memcmp(type, "PLTE", 4) == 0) {
            if (length == 0 || length % 3 != 0 || length > 256 * 3) return std::nullopt;
            return static_cast<std::uint32_t>(length / 3);
        }
        at += 12 + static_cast<std::size_t>(length);
    }
    return std::nullopt;
}

// The depth must be 1, 2, 4 or 8: with 16, perByte would be 0 and the division by it undefined.
bool IndicesWithin(const std::uint8_t* row, std::uint32_t width, std::uint8_t depth,
                   std::uint32_t entries) {
    if (entries >= (std::uint32_t{1} << depth)) return true;
    const unsigned perByte = 8 / depth, mask = (1u << depth) - 1;
    for (std::uint32_t x = 0; x < width; ++x) {
        // The leftmost pixel sits in the highest bits: at depth 2, x = 1 gives 8 - 2 * 2 = 4, the
        // byte's second pair from the top.
        const unsigned shift = 8 - depth * (x % perByte + 1);
        if (((row[x / perByte] >> shift) & mask) >= entries) return false;
    }
    return true;
}
