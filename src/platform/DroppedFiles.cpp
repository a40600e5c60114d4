/*
 * Asks the drop for its file count, then the first name's length, then the name.
 */
#include "platform/DroppedFiles.h"

std::optional<std::wstring> TDroppedFiles::First() const {
    if (DragQueryFileW(FDrop.get(), 0xFFFFFFFF, nullptr, 0) == 0) return std::nullopt;
    const UINT length = DragQueryFileW(FDrop.get(), 0, nullptr, 0);
    std::wstring path(length, L'\0');
    // The buffer size counts the ending null, which length leaves out.
    path.resize(DragQueryFileW(FDrop.get(), 0, path.data(), length + 1));
    if (path.empty()) return std::nullopt; // what a drop of no file gives
    return path;
}
