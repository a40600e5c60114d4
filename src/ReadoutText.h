// The two status readouts as text.
#pragma once

#include <cstdint>
#include <string>

// "%g秒かかりました" for the ticks from start to now, a wrap of the 32-bit
// millisecond counter included: plain decimal, "." as the point whatever the
// locale, no trailing zeros.
std::string ElapsedText(std::uint32_t startTick, std::uint32_t nowTick);

// "%d×%d", height first.
std::string SizeText(int height, int width);
