/*
 * Defines the one table through which the save reaches the system.
 */
#include "base/win32/FileCalls.h"

TFileCalls FileCalls;
