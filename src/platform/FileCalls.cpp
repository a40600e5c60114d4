/*
 * Defines the global FileCalls object, which lives as long as the program.
 */
#include "platform/FileCalls.h"

TFileCalls FileCalls;
