// Virus scanners, indexers and sync clients open a freshly written file for a
// moment. A call that meets such a holder is tried again for a bounded time,
// as large build tools do; every other refusal is final.
#pragma once

#include <cstdint>
#include <functional>

// How long a holder is waited for, in milliseconds: two seconds, and a
// second more for each 32 MiB of the file (a scanner reads the whole of it),
// up to half a minute.
constexpr unsigned heldFileShortestWait = 2000, heldFileLongestWait = 30000;
unsigned HeldFileWait(std::uint64_t fileBytes);

// For a rename, replace or delete: calls until it succeeds, fails with an
// error other than those a holder causes (a sharing violation, a refusal
// while a delete is pending, ERROR_UNABLE_TO_REMOVE_REPLACED), or the wait
// is over. Returns the last result; GetLastError() then holds the last
// call's code.
bool RetryWhileHeld(const std::function<bool()>& call, unsigned waitMilliseconds);

// The same for opening a file, where only a sharing violation is a holder's
// doing (a refusal there is for want of rights).
bool RetryWhileShared(const std::function<bool()>& call, unsigned waitMilliseconds);
