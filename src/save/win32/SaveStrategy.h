// The two ways a file is saved on Windows. Both leave the target holding
// either its old bytes or the new ones in full, whatever fails, or else keep
// the old bytes in a file that the error names.
#pragma once

#include <cstddef>

#include <windows.h>

class TSaveStrategy {
public:
    virtual ~TSaveStrategy() = default;
    virtual void Write(const void* data, std::size_t count) = 0;
    // Makes the new bytes the target's. Raises the error that stopped it.
    virtual void Commit() = 0;
    // Gives the save up and undoes it, raising EFKeptError where that leaves
    // a file of the save's own; nothing once the save has ended. The
    // destructor undoes it too, as a last resort that cannot say so.
    virtual void Abandon() = 0;
};

// Writes all count bytes through FileCalls; false when a write fails.
bool WriteAllOf(HANDLE file, const void* data, std::size_t count);
