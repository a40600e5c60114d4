// PNG files written by the tests themselves, so that each case says its
// pixels: 8 bits per channel, rows from the top, stored uncompressed.
#pragma once

#include <cstdint>
#include <vector>

// channels is 3 (red, green, blue) or 4 (red, green, blue and alpha, not
// premultiplied); pixels holds width x height x channels bytes.
std::vector<std::uint8_t> PngFile(int width, int height, int channels,
                                  const std::vector<std::uint8_t>& pixels);
