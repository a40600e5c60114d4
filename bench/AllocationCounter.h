// Counts the bytes that operator new hands out, so a benchmark can report
// how much memory an operation takes beyond its input.
#pragma once

#include <cstddef>

std::size_t BytesAllocatedSoFar();
