/*
 * Defines the one shared object that file calls go through.
 */
#include "base/FileCalls.h"

TFileCalls FileCalls;
