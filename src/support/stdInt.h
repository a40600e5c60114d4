// Integer routines of general use.
#pragma once

#include <cstdint>

// (a div 2) - (b div 2): each size is halved before the subtraction, so when
// b is odd and a even the spare pixel goes before the centred item, not after.
std::int32_t CenterOffset(std::uint32_t a, std::uint32_t b);
