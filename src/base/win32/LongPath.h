// Paths as the Win32 file calls take them. Beyond MAX_PATH characters the
// calls need the "\\?\" form, which they take without normalising it, so the
// path is made absolute and normal first.
#pragma once

#include <string>

#include "base/FileName.h"

// The absolute form of path, in the long-path form when it is long enough to
// need it (or a name derived from it by a short suffix would).
std::wstring SystemPath(const TFileName& path);
