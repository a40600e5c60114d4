#include "MainMenu.h"

#include <iterator>

#include "platform/Errors.h"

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

HMENU Popup(const TItem* items, std::size_t count) {
    HMENU menu = CreatePopupMenu();
    if (!menu) throw EOutOfResources();
    for (std::size_t i = 0; i < count; ++i)
        AppendMenuW(menu, items[i].Caption ? MF_STRING : MF_SEPARATOR, items[i].Command,
                    items[i].Caption);
    return menu;
}

} // namespace

HMENU CreateMainMenuBar() {
    HMENU bar = CreateMenu();
    if (!bar) throw EOutOfResources();
    HMENU editMenu = CreatePopupMenu();
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(Popup(fileItems, std::size(fileItems))),
                L"ファイル(&F)");
    AppendMenuW(editMenu, MF_POPUP,
                reinterpret_cast<UINT_PTR>(Popup(makeSpaceItems, std::size(makeSpaceItems))),
                L"周囲に余白を作る（&M）");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(editMenu), L"編集(&E)");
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
