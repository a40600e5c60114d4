/*
 * Turns one constant table of rows into the nested menu, the accelerator table and the lookup from
 * a command id back to its row. All three share one numbering, so a menu click and a shortcut of
 * the same row arrive with the same id and reach the same handler. Submenus are filled by
 * recursion on parent names, which a compile-time check has matched to submenu rows.
 */
#include "MainMenu.h"

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "Main.h"
#include "base/Errors.h"

namespace {

using W = TOrvanePreviewWindow;
constexpr const char* menuBar = nullptr;
constexpr TShortcut none{};
// The virtual-key code of a letter is its upper-case ASCII code, so key must be upper case.
// Modifiers stay 0: the bare letter is the shortcut, without Ctrl.
constexpr TShortcut letter(char key) {
    return {0, static_cast<WORD>(key)};
}

// In menu order.
constexpr TMenuItem items[] = {
    {"FileMenu", menuBar, L"ファイル(&F)", none, nullptr, 0},
    {"OpenBitmap", "FileMenu", L"開く(&O)", letter('O'), &W::OpenBitmapClick, 0},
    {"RecheckClipboard", "FileMenu", L"クリップボードを再検査(&R)", letter('V'),
     &W::RecheckClipboardClick, 0},
    {"N1", "FileMenu", nullptr, none, nullptr, 0},
    {"SaveAs", "FileMenu", L"保存(&S)", letter('S'), &W::SaveAsClick, 0},
    {"SendToClipboard", "FileMenu", L"クリップボードにコピー(&C)", letter('C'),
     &W::SendToClipboardClick, 0},
    {"N2", "FileMenu", nullptr, none, nullptr, 0},
    {"ExitApp", "FileMenu", L"終了(&E)", {FALT, VK_F4}, &W::ExitAppClick, 0},
    {"EditMenu", menuBar, L"編集(&E)", none, nullptr, 0},
    {"MakeSpaceMenu", "EditMenu", L"周囲に余白を作る（&M）", none, nullptr, 0},
    {"MakeSpace1", "MakeSpaceMenu", L"&16*16", none, &W::MakeSpaceClick, 16},
    {"MakeSpace2", "MakeSpaceMenu", L"&32*32", none, &W::MakeSpaceClick, 32},
    {"MakeSpace3", "MakeSpaceMenu", L"&48*48", none, &W::MakeSpaceClick, 48},
    {"MakeSpace4", "MakeSpaceMenu", L"&64*64", none, &W::MakeSpaceClick, 64},
    {"MakeSpace5", "MakeSpaceMenu", L"12&8*128", none, &W::MakeSpaceClick, 128},
    // "Rarge" is how this item has always been spelled: keep it.
    {"SameRarge", "MakeSpaceMenu", L"大きいほうに合わせる(&R)", none, &W::SameRargeClick, 0},
};

constexpr bool IsSubmenu(const TMenuItem& item) {
    return item.Caption && !item.OnClick;
}

// Compares the text, since equal literals need not share an address; null is handled first because
// a string_view cannot be made from it.
constexpr bool SitsIn(const TMenuItem& item, const char* parent) {
    return parent ? item.Parent && std::string_view(item.Parent) == parent : !item.Parent;
}

// A misspelt parent would leave its item out of the menu.
constexpr bool EveryParentIsASubmenu() {
    for (const TMenuItem& item : items) {
        bool found = !item.Parent;
        for (const TMenuItem& other : items)
            found = found || (IsSubmenu(other) && SitsIn(item, other.Name));
        if (!found) return false;
    }
    return true;
}
static_assert(EveryParentIsASubmenu());

// A row's id is its place in the table, after the ids the system keeps for
// itself.
constexpr WORD firstCommand = 100;
// Row 7 (ExitApp) gets id 107. Inserting a row shifts the ids after it, so use no id as a fixed
// number.
WORD CommandId(std::size_t row) {
    return static_cast<WORD>(firstCommand + row);
}

// "Alt+F4", "O": how a caption names its shortcut.
std::wstring ShortcutName(TShortcut shortcut) {
    std::wstring name;
    if (shortcut.Modifiers & FCONTROL) name += L"Ctrl+";
    if (shortcut.Modifiers & FSHIFT) name += L"Shift+";
    if (shortcut.Modifiers & FALT) name += L"Alt+";
    // VK_F4 is three after VK_F1, so it gives "F4".
    if (shortcut.Key >= VK_F1 && shortcut.Key <= VK_F24)
        name += L"F" + std::to_wstring(shortcut.Key - VK_F1 + 1);
    else
        name += static_cast<wchar_t>(shortcut.Key); // letters and digits name themselves
    return name;
}

TOwnedMenu NewMenu(HMENU menu) {
    if (!menu) throw EOutOfResources();
    return TOwnedMenu(menu);
}

// Adds the row's item at the end of menu; a submenu is menu's once this
// returns.
void Append(HMENU menu, std::size_t row, const wchar_t* caption, HMENU submenu) {
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask =
        MIIM_ID | MIIM_FTYPE | (caption ? MIIM_STRING : 0u) | (submenu ? MIIM_SUBMENU : 0u);
    item.fType = caption ? MFT_STRING : MFT_SEPARATOR;
    item.wID = CommandId(row);
    item.hSubMenu = submenu;
    item.dwTypeData = const_cast<wchar_t*>(caption);
    // Inserting by position at the current count puts the item last, which keeps siblings in table
    // order.
    if (!InsertMenuItemW(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &item))
        throw EOutOfResources();
}

// The items that sit in parent, into menu.
void AppendItems(HMENU menu, const char* parent) {
    for (std::size_t row = 0; row < std::size(items); ++row) {
        const TMenuItem& item = items[row];
        if (!SitsIn(item, parent)) continue;
        if (IsSubmenu(item)) {
            // Ours until it is attached, so that it goes when building fails before.
            TOwnedMenu submenu = NewMenu(CreatePopupMenu());
            AppendItems(submenu.get(), item.Name);
            // Attached only once filled. If this throws, submenu still owns the handle and
            // destroys it; after success the parent menu destroys it, so ownership must be
            // released or it would be destroyed twice.
            Append(menu, row, item.Caption, submenu.get());
            submenu.release();
        } else if (item.Caption && item.Shortcut.Key) {
            // The tab sets the shortcut in its own column. The temporary string lives until Append
            // returns, which is long enough for its c_str().
            Append(menu, row, (item.Caption + (L"\t" + ShortcutName(item.Shortcut))).c_str(),
                   nullptr);
        } else {
            Append(menu, row, item.Caption, nullptr);
        }
    }
}

} // namespace

TOwnedMenu CreateMainMenuBar() {
    TOwnedMenu bar = NewMenu(CreateMenu());
    AppendItems(bar.get(), menuBar);
    return bar;
}

TOwnedAccelerators CreateMainShortcuts() {
    std::vector<ACCEL> keys;
    for (std::size_t row = 0; row < std::size(items); ++row) {
        const TShortcut shortcut = items[row].Shortcut;
        if (shortcut.Key)
            keys.push_back(
                {static_cast<BYTE>(FVIRTKEY | shortcut.Modifiers), shortcut.Key, CommandId(row)});
    }
    // The system makes its own table from the array, so keys may go afterwards.
    HACCEL table = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
    if (!table) throw EOutOfResources();
    return TOwnedAccelerators(table);
}

// Undoes CommandId: 107 gives row 7, while 99 and 116 fall outside the 16 rows and give null. The
// caller must still test OnClick, which is null for submenus and separators.
const TMenuItem* MenuItemOf(WORD id) {
    if (id < firstCommand) return nullptr;
    const std::size_t row = id - firstCommand;
    return row < std::size(items) ? &items[row] : nullptr;
}
