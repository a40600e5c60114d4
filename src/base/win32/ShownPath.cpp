/*
 * Strips the long-form prefix from a path, giving a share back its two leading backslashes.
 */
#include "base/win32/ShownPath.h"

#include "base/win32/WideText.h"

std::string ShownPath(const std::wstring& systemPath) {
    // Tested first, since the shorter prefix below matches these paths too.
    if (systemPath.rfind(L"\\\\?\\UNC\\", 0) == 0) return "\\\\" + Narrow(systemPath.substr(8));
    if (systemPath.rfind(L"\\\\?\\", 0) == 0) return Narrow(systemPath.substr(4));
    return Narrow(systemPath);
}
