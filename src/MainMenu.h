// The main window's commands, one row each: where the item sits, its
// caption, its shortcut, the handler it calls and its Tag. The menu bar, the
// shortcut table and the dispatch of WM_COMMAND are all built from the rows,
// so a new command is one new row (and its handler).
#pragma once

#include <windows.h>

#include "platform/GdiHandles.h"

class TOrvanePreviewWindow;

// A click handler of the main window, given the Tag of the item clicked.
using TClickHandler = void (TOrvanePreviewWindow::*)(int tag);

enum class TMenuParent { FileMenu, MakeSpaceMenu };

// A key with its modifiers (FALT, FCONTROL, FSHIFT); Key 0 means none.
struct TShortcut {
    BYTE Modifiers = 0;
    WORD Key = 0;
};

struct TMenuCommand {
    TMenuParent Parent;
    const wchar_t* Caption; // null: a separator
    TShortcut Shortcut;
    TClickHandler OnClick;
    int Tag;
};

// The menu bar with every item, each caption followed by its shortcut's
// name; nothing is left over when it cannot be made.
TOwnedMenu CreateMainMenuBar();
// The shortcuts of the rows that have one.
TOwnedAccelerators CreateMainShortcuts();
// The row behind a menu or shortcut command, null for any other id.
const TMenuCommand* MenuCommandOf(WORD id);
