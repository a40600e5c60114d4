#include "ReadoutText.h"

#include <charconv>

std::string ElapsedText(std::uint32_t startTick, std::uint32_t nowTick) {
    const std::uint32_t ticks = nowTick - startTick; // unsigned: a wrap still subtracts right
    const double seconds = static_cast<double>(ticks) / 1000.0;
    char number[32];
    // At most 4294967.295 s: 15 significant digits never need an exponent.
    const auto end =
        std::to_chars(number, number + sizeof number, seconds, std::chars_format::general, 15).ptr;
    return std::string(number, end) + "秒かかりました";
}

std::string SizeText(int height, int width) {
    return std::to_string(height) + "×" + std::to_string(width);
}
