// The main window's menu, one row an item: its name, the submenu it sits in,
// its caption, its shortcut, the handler it calls and its Tag. The menu bar,
// the shortcut table and the dispatch of WM_COMMAND are all built from the
// rows, so a new command is one new row (and its handler).
#pragma once

#include <windows.h>

#include "platform/GdiHandles.h"

class TOrvanePreviewWindow;

// A click handler of the main window, given the Tag of the item clicked.
using TClickHandler = void (TOrvanePreviewWindow::*)(int tag);

// A key with its modifiers (FALT, FCONTROL, FSHIFT); Key 0 means none.
struct TShortcut {
    BYTE Modifiers = 0;
    WORD Key = 0;
};

struct TMenuItem {
    const char* Name;
    const char* Parent;     // the Name of its submenu; null: the menu bar
    const wchar_t* Caption; // null: a separator
    TShortcut Shortcut;
    TClickHandler OnClick; // null: a submenu or a separator
    int Tag;
};

// The menu bar with every item, each caption followed by its shortcut's
// name; nothing is left over when it cannot be made.
TOwnedMenu CreateMainMenuBar();
// The shortcuts of the rows that have one.
TOwnedAccelerators CreateMainShortcuts();
// The row behind a menu item or shortcut, null for any other id. Every item
// has its row's id, submenus and separators too.
const TMenuItem* MenuItemOf(WORD id);
