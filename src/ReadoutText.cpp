#include "ReadoutText.h"

std::string ElapsedText(std::uint32_t startTick, std::uint32_t nowTick) {
    const std::uint32_t ticks = nowTick - startTick; // unsigned: a wrap still subtracts right
    // Milliseconds are a decimal with three places, so the text is made from
    // integers: exact, "." whatever the locale, and without the float printer
    // that std::to_chars(double) links in (some 180 KB of the exe).
    std::string text = std::to_string(ticks / 1000);
    if (std::uint32_t fraction = ticks % 1000; fraction != 0) {
        std::string places = std::to_string(1000 + fraction).substr(1); // "016" for 16 ms
        places.erase(places.find_last_not_of('0') + 1);
        text += '.' + places;
    }
    return text + "秒かかりました";
}

std::string SizeText(int height, int width) {
    return std::to_string(height) + "×" + std::to_string(width);
}
