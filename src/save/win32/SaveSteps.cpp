/*
 * Holds the hook that BeginStep calls, null until something sets it.
 */
#include "save/win32/SaveSteps.h"

void (*SaveStepBegins)(TSaveStep step) = nullptr;
