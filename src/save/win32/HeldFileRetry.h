// Virus scanners, indexers and sync clients open a freshly written file for a
// moment. A call that meets such a holder is tried again, as large build
// tools do, while the save's one bound for waiting lasts; every other
// refusal is final. The user-interface thread must not fall silent while it
// waits: the pause is the caller's, which keeps the window answering.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

#include "base/FileStreams.h"
#include "save/SaveRules.h"

// What one save's waits share: its bound, the pictures' sizes that set it,
// and how it pauses.
class THeldFileWait {
public:
    explicit THeldFileWait(TSaveWaiting waiting = {}) : FWaiting(std::move(waiting)) {}
    std::uint64_t OldBytes = 0, NewBytes = 0;
    TWaitBudget Budget;
    // The clock's milliseconds now.
    std::uint64_t Now() const;
    // Pauses for so long; the first time the save waits, says so first.
    void Pause(unsigned milliseconds);

private:
    TSaveWaiting FWaiting;
    bool FSaid = false;
};

// Calls until the call succeeds, fails in a way no holder causes, or the
// time for waiting is spent. Returns the last call's failure.
TFailure RetryWhileHeld(const std::function<TFailure()>& call, THeldFileWait& wait);
