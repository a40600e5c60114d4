// Virus scanners and indexers open a freshly written file for a moment. A
// rename, replace or delete that meets such a holder is tried again for a
// bounded time, as large build tools do; every other refusal is final.
#pragma once

#include <functional>

// How long a holder is waited for, in milliseconds.
constexpr unsigned heldFileWaitMilliseconds = 2000;

// Calls until it succeeds, fails with another error, or the wait is over.
// Returns the last result; GetLastError() then holds the last call's code.
bool RetryWhileHeld(const std::function<bool()>& call);
