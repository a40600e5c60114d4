#include "MainMenu.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Main.h"
#include "base/Errors.h"

namespace {

using W = TOrvanePreviewWindow;
constexpr TShortcut none{};
constexpr TShortcut letter(char key) {
    return {0, static_cast<WORD>(key)};
}

// In menu order; separators are rows without a caption.
constexpr TMenuCommand commands[] = {
    {TMenuParent::FileMenu, L"開く(&O)", letter('O'), &W::OpenBitmapClick, 0},
    {TMenuParent::FileMenu, L"クリップボードを再検査(&R)", letter('V'), &W::RecheckClipboardClick,
     0},
    {TMenuParent::FileMenu, nullptr, none, nullptr, 0}, // N1
    {TMenuParent::FileMenu, L"保存(&S)", letter('S'), &W::SaveAsClick, 0},
    {TMenuParent::FileMenu, L"クリップボードにコピー(&C)", letter('C'), &W::SendToClipboardClick,
     0},
    {TMenuParent::FileMenu, nullptr, none, nullptr, 0}, // N2
    {TMenuParent::FileMenu, L"終了(&E)", {FALT, VK_F4}, &W::ExitAppClick, 0},
    {TMenuParent::MakeSpaceMenu, L"&16*16", none, &W::MakeSpaceClick, 16},
    {TMenuParent::MakeSpaceMenu, L"&32*32", none, &W::MakeSpaceClick, 32},
    {TMenuParent::MakeSpaceMenu, L"&48*48", none, &W::MakeSpaceClick, 48},
    {TMenuParent::MakeSpaceMenu, L"&64*64", none, &W::MakeSpaceClick, 64},
    {TMenuParent::MakeSpaceMenu, L"12&8*128", none, &W::MakeSpaceClick, 128},
    {TMenuParent::MakeSpaceMenu, L"大きいほうに合わせる(&R)", none, &W::SameRargeClick, 0},
};

// A row's command id is its place in the table, after the ids the system
// keeps for itself.
constexpr WORD firstCommand = 100;
WORD CommandId(std::size_t row) {
    return static_cast<WORD>(firstCommand + row);
}

// "Alt+F4", "O": how a caption names its shortcut.
std::wstring ShortcutName(TShortcut shortcut) {
    std::wstring name;
    if (shortcut.Modifiers & FCONTROL) name += L"Ctrl+";
    if (shortcut.Modifiers & FSHIFT) name += L"Shift+";
    if (shortcut.Modifiers & FALT) name += L"Alt+";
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

void Append(HMENU menu, UINT flags, UINT_PTR id, const wchar_t* caption) {
    if (!AppendMenuW(menu, flags, id, caption)) throw EOutOfResources();
}

// A submenu stays ours until it is attached, so that it is destroyed when
// building the menus fails before that.
void AppendPopup(HMENU menu, TOwnedMenu popup, const wchar_t* caption) {
    Append(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup.get()), caption);
    popup.release(); // destroyed with menu from now on
}

TOwnedMenu Popup(TMenuParent parent) {
    TOwnedMenu menu = NewMenu(CreatePopupMenu());
    for (std::size_t row = 0; row < std::size(commands); ++row) {
        const TMenuCommand& command = commands[row];
        if (command.Parent != parent) continue;
        if (!command.Caption) {
            Append(menu.get(), MF_SEPARATOR, 0, nullptr);
            continue;
        }
        std::wstring caption = command.Caption;
        if (command.Shortcut.Key) caption += L"\t" + ShortcutName(command.Shortcut);
        Append(menu.get(), MF_STRING, CommandId(row), caption.c_str());
    }
    return menu;
}

} // namespace

TOwnedMenu CreateMainMenuBar() {
    TOwnedMenu bar = NewMenu(CreateMenu());
    AppendPopup(bar.get(), Popup(TMenuParent::FileMenu), L"ファイル(&F)");
    TOwnedMenu editMenu = NewMenu(CreatePopupMenu());
    AppendPopup(editMenu.get(), Popup(TMenuParent::MakeSpaceMenu), L"周囲に余白を作る（&M）");
    AppendPopup(bar.get(), std::move(editMenu), L"編集(&E)");
    return bar;
}

TOwnedAccelerators CreateMainShortcuts() {
    std::vector<ACCEL> keys;
    for (std::size_t row = 0; row < std::size(commands); ++row) {
        const TShortcut shortcut = commands[row].Shortcut;
        if (shortcut.Key)
            keys.push_back(
                {static_cast<BYTE>(FVIRTKEY | shortcut.Modifiers), shortcut.Key, CommandId(row)});
    }
    HACCEL table = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
    if (!table) throw EOutOfResources();
    return TOwnedAccelerators(table);
}

const TMenuCommand* MenuCommandOf(WORD id) {
    if (id < firstCommand) return nullptr;
    const std::size_t row = id - firstCommand;
    if (row >= std::size(commands)) return nullptr;
    const TMenuCommand& command = commands[row];
    return command.OnClick ? &command : nullptr;
}
