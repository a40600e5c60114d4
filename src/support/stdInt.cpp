/*
 * Centres b within a: 10 and 3 give 5 - 1 = 4.
 */
#include "support/stdInt.h"

std::int32_t CenterOffset(std::uint32_t a, std::uint32_t b) {
    // Widened before subtracting, so 4 and 7 give -1 instead of wrapping.
    return static_cast<std::int32_t>(std::int64_t{a / 2} - std::int64_t{b / 2});
}
