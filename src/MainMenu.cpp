#include "MainMenu.h"

#include <iterator>
#include <utility>

#include "base/Errors.h"

namespace {

struct TItem {
    const wchar_t* Caption; // null: a separator
    WORD Command;
    int Tag;
};

constexpr TItem fileItems[] = {
    {L"開く(&O)\tO", cmOpenBitmap, 0},
    {L"クリップボードを再検査(&R)\tV", cmRecheckClipboard, 0},
    {nullptr, 0, 0}, // N1
    {L"保存(&S)\tS", cmSaveAs, 0},
    {L"クリップボードにコピー(&C)\tC", cmSendToClipboard, 0},
    {nullptr, 0, 0}, // N2
    {L"終了(&E)\tAlt+F4", cmExitApp, 0},
};

constexpr TItem makeSpaceItems[] = {
    {L"&16*16", cmMakeSpace1, 16},    {L"&32*32", cmMakeSpace2, 32},
    {L"&48*48", cmMakeSpace3, 48},    {L"&64*64", cmMakeSpace4, 64},
    {L"12&8*128", cmMakeSpace5, 128}, {L"大きいほうに合わせる(&R)", cmSameRarge, 0},
};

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

TOwnedMenu Popup(const TItem* items, std::size_t count) {
    TOwnedMenu menu = NewMenu(CreatePopupMenu());
    for (std::size_t i = 0; i < count; ++i)
        Append(menu.get(), items[i].Caption ? MF_STRING : MF_SEPARATOR, items[i].Command,
               items[i].Caption);
    return menu;
}

} // namespace

TOwnedMenu CreateMainMenuBar() {
    TOwnedMenu bar = NewMenu(CreateMenu());
    AppendPopup(bar.get(), Popup(fileItems, std::size(fileItems)), L"ファイル(&F)");
    TOwnedMenu editMenu = NewMenu(CreatePopupMenu());
    AppendPopup(editMenu.get(), Popup(makeSpaceItems, std::size(makeSpaceItems)),
                L"周囲に余白を作る（&M）");
    AppendPopup(bar.get(), std::move(editMenu), L"編集(&E)");
    return bar;
}

HACCEL CreateMainShortcuts() {
    ACCEL keys[] = {
        {FVIRTKEY, 'O', cmOpenBitmap},       {FVIRTKEY, 'V', cmRecheckClipboard},
        {FVIRTKEY, 'S', cmSaveAs},           {FVIRTKEY, 'C', cmSendToClipboard},
        {FVIRTKEY | FALT, VK_F4, cmExitApp},
    };
    HACCEL table = CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
    if (!table) throw EOutOfResources();
    return table;
}

int MenuTag(WORD command) {
    for (const TItem& item : makeSpaceItems)
        if (item.Command == command) return item.Tag;
    return 0;
}
