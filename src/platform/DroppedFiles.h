// The files of one drop on a window (WM_DROPFILES). The drop's block is the
// receiver's to give back, on every path.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <optional>
#include <string>

#include "base/Owned.h"

class TDroppedFiles {
public:
    explicit TDroppedFiles(HDROP drop) : FDrop(drop) {}

    // The first file's path as the drop names it (Explorer names files in
    // full); nothing when the drop holds no file, or names its first with
    // no name (a dropped address that is not a file's).
    std::optional<std::wstring> First() const;

private:
    struct TDropTraits {
        static HDROP Invalid() { return nullptr; }
        static bool Free(HDROP drop) {
            DragFinish(drop);
            return true;
        }
    };
    TOwned<HDROP, TDropTraits> FDrop;
};
