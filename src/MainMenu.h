// The main menu's items: captions, shortcuts, tags, and the command each
// sends to the main window.
#pragma once

#include <windows.h>

#include "platform/GdiHandles.h"

enum TMenuCommand : WORD {
    cmOpenBitmap = 100,
    cmRecheckClipboard,
    cmSaveAs,
    cmSendToClipboard,
    cmExitApp,
    cmMakeSpace1,
    cmMakeSpace2,
    cmMakeSpace3,
    cmMakeSpace4,
    cmMakeSpace5,
    cmSameRarge,
};

// The menu bar with every item; nothing is left over when it cannot be made.
TOwnedMenu CreateMainMenuBar();
// The shortcuts: O, V, S and C alone, Alt+F4.
HACCEL CreateMainShortcuts();
// The Tag of an item (the canvas side of the MakeSpace items), else 0.
int MenuTag(WORD command);
