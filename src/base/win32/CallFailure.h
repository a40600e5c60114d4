// The system's error codes as the save's rules tell them apart.
#pragma once

#include <windows.h>

#include "base/SaveRules.h"

// A sharing violation (and a lock, and ERROR_UNABLE_TO_REMOVE_REPLACED,
// after which both files keep their names) is another program's open handle,
// which its holder lets go of; ERROR_ACCESS_DENIED is a refusal of rights,
// a read-only or immutable file or a pending delete, none of which a short
// wait mends.
TFailure FailureOf(DWORD code);
