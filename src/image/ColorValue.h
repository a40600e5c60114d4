// Colours as a pixel read returns them: 0x00BBGGRR, red in the low byte.
// Two pixels have the same colour exactly when their ColorValues are equal.
#pragma once

#include <cstdint>

using ColorValue = std::uint32_t;

constexpr ColorValue clBlack = 0x00000000;
constexpr ColorValue clWhite = 0x00FFFFFF;
// What a read outside the picture gives; no pixel ever has this value.
constexpr ColorValue clInvalid = 0xFFFFFFFF;

constexpr ColorValue RgbColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return ColorValue{red} | ColorValue{green} << 8 | ColorValue{blue} << 16;
}
constexpr std::uint8_t RedOf(ColorValue c) {
    return c & 0xFF;
}
constexpr std::uint8_t GreenOf(ColorValue c) {
    return (c >> 8) & 0xFF;
}
constexpr std::uint8_t BlueOf(ColorValue c) {
    return (c >> 16) & 0xFF;
}
