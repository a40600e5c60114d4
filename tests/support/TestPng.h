// PNG files written by the tests themselves, so that each case says its
// pixels: 8 bits per channel, rows from the top, stored uncompressed.
#pragma once

#include <cstdint>
#include <vector>

// channels is 3 (red, green, blue) or 4 (red, green, blue and alpha, not
// premultiplied); pixels holds width x height x channels bytes.
std::vector<std::uint8_t> PngFile(int width, int height, int channels,
                                  const std::vector<std::uint8_t>& pixels);

// A file whose header claims width x height of the depth and colour type
// given, whose pixel chunk holds the rows given (each after its filter
// byte), however few: what a decoder that believes the header reads.
std::vector<std::uint8_t> PngFileClaiming(std::uint32_t width, std::uint32_t height,
                                          std::uint8_t depth, std::uint8_t colorType,
                                          const std::vector<std::uint8_t>& rows);

// A palette picture: depth 1, 2, 4 or 8 bits per index, the palette's
// entries as red, green, blue, the opacity of the first entries (tRNS) when
// given, and one index for each pixel, rows from the top.
std::vector<std::uint8_t> PalettePngFile(int width, int height, std::uint8_t depth,
                                         const std::vector<std::uint8_t>& palette,
                                         const std::vector<std::uint8_t>& opacity,
                                         const std::vector<std::uint8_t>& indices);
