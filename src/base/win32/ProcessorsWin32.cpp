/*
 * Counts the set bits of the process's affinity mask; a failed call or empty mask gives 1.
 */
#include "base/Processors.h"

#include <bit>
#include <windows.h>

unsigned ProcessorsOfThisProcess() {
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 1;
    const int count = std::popcount(process);
    return count > 0 ? static_cast<unsigned>(count) : 1;
}
