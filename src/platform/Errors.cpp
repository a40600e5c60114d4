/*
 * Fixes the out-of-memory text, without the full stop ErrorDisplayText adds.
 */
#include "platform/Errors.h"

EOutOfMemory::EOutOfMemory() : EPlatformError("メモリが不足しています") {}
