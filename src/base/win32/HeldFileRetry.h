// Virus scanners, indexers and sync clients open a freshly written file for a
// moment. A call that meets such a holder is tried again, as large build
// tools do, while the save's one budget for waiting lasts; every other
// refusal is final.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

#include "base/SaveRules.h"

// Calls until the call (returning its error code, 0 when it worked)
// succeeds, fails in a way no holder causes, or the budget is spent; the
// budget's bound is that of a file of fileBytes. Returns the last code.
DWORD RetryWhileHeld(const std::function<DWORD()>& call, TWaitBudget& budget,
                     std::uint64_t fileBytes);
