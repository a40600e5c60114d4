/*
 * Builds PNG files byte by byte without a compressor. PngFile and PalettePngFile put a filter byte
 * of 0 before each row; the rows then go through Stored, which wraps them as a zlib stream, and
 * PutChunk, which adds the length and checksum. PngFileClaiming takes its rows ready made, so its
 * header and its pixel data can disagree.
 */
#include "TestPng.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "image/PngHeader.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// Both sums are reduced at each byte, so they cannot overflow. No data gives 1; the single byte 1
// gives a = 2, b = 2, hence 0x00020002.
std::uint32_t Adler32(const TBytes& data) {
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void PutBigEndian(TBytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

void PutChunk(TBytes& out, const char* type, const TBytes& data) {
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so its start is taken after
    // the length is written.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored deflate blocks.
TBytes Stored(const TBytes& raw) {
    TBytes out = {0x78, 0x01};
    std::size_t at = 0;
    // The body runs at least once: empty input still needs one block marked as last.
    do {
        // A stored block has a 16-bit length, so 70000 bytes become blocks of 65535 and 4465.
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + length == raw.size();
        out.push_back(last ? 1 : 0);
        // The length and its complement go low byte first, unlike the numbers of PNG itself: 4465
        // (0x1171) is written 71 11 8E EE.
        for (const std::uint16_t half : {std::uint16_t(length), std::uint16_t(~length)}) {
            out.push_back(std::uint8_t(half));
            out.push_back(std::uint8_t(half >> 8));
        }
        out.insert(out.end(), raw.begin() + at, raw.begin() + at + length);
        at += length;
    } while (at < raw.size());
    PutBigEndian(out, Adler32(raw));
    return out;
}

} // namespace

std::vector<std::uint8_t> PngFileClaiming(std::uint32_t width, std::uint32_t height,
                                          std::uint8_t depth, std::uint8_t colorType,
                                          const std::vector<std::uint8_t>& rows) {
    TBytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    TBytes header;
    PutBigEndian(header, width);
    PutBigEndian(header, height);
    header.insert(header.end(), {depth, colorType, 0, 0, 0});
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", Stored(rows));
    PutChunk(file, "IEND", {});
    return file;
}

std::vector<std::uint8_t> PngFile(int width, int height, int channels,
                                  const std::vector<std::uint8_t>& pixels) {
    TBytes raw; // each row after its filter byte, 0: none
    const std::size_t row = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        // The pixels must hold height full rows, or these iterators run past their end.
        const auto first = pixels.begin() + static_cast<std::ptrdiff_t>(row * std::size_t(y));
        raw.insert(raw.end(), first, first + static_cast<std::ptrdiff_t>(row));
    }
    return PngFileClaiming(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 8,
                           std::uint8_t(channels == 4 ? 6 : 2), raw);
}

std::vector<std::uint8_t> PalettePngFile(int width, int height, std::uint8_t depth,
                                         const std::vector<std::uint8_t>& palette,
                                         const std::vector<std::uint8_t>& opacity,
                                         const std::vector<std::uint8_t>& indices) {
    TBytes raw;
    // Depth must be 1, 2, 4 or 8, giving 8, 4, 2 or 1 indices a byte.
    const int perByte = 8 / depth;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; x += perByte) {
            std::uint8_t packed = 0;
            for (int k = 0; k < perByte; ++k) {
                const int at = x + k;
                const std::uint8_t index =
                    at < width ? indices[static_cast<std::size_t>(y * width + at)] : 0;
                // The leftmost pixel takes the highest bits: at depth 2 the indices 1, 2, 3, 0
                // pack to 0x6C. An index too large for the depth would spill into its neighbour's
                // bits. Places past the width are filled with 0, so each row starts on a new byte.
                packed = std::uint8_t(packed | index << (8 - depth * (k + 1)));
            }
            raw.push_back(packed);
        }
    }
    TBytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    TBytes header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {depth, 3, 0, 0, 0});
    PutChunk(file, "IHDR", header);
    PutChunk(file, "PLTE", palette);
    // Opacity has to stand after the palette and before the pixel data.
    if (!opacity.empty()) PutChunk(file, "tRNS", opacity);
    PutChunk(file, "IDAT", Stored(raw));
    PutChunk(file, "IEND", {});
    return file;
}
