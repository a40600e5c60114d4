// The save says which of its steps it takes, so that a test's faults
// (tests/win/FileFaults.h) strike a step by its name rather than by how
// many calls came before it. The program leaves the hook empty.
#pragma once

#include "save/SaveRules.h"

extern void (*SaveStepBegins)(TSaveStep step);

inline void BeginStep(TSaveStep step) {
    if (SaveStepBegins) SaveStepBegins(step);
}
