// The alert box: its kinds, the keys that close it, and Ctrl+C.
#include <gtest/gtest.h>

#include "WindowTesting.h"
#include "platform/Application.h"
#include "platform/WideText.h"
#include "support/stdDialogs.h"

namespace {

class Alert : public testing::Test {
protected:
    void SetUp() override { InitializeApplication(); }
};

TEST_F(Alert, EachKindHasItsCaptionAndIcon) {
    struct TCase {
        TAlertKind Kind;
        const char* Caption;
        bool Icon;
    };
    for (const TCase c : {TCase{TAlertKind::Warning, "警告", true},
                          {TAlertKind::Error, "エラー", true},
                          {TAlertKind::Information, "情報", true},
                          {TAlertKind::Confirmation, "確認", true},
                          {TAlertKind::Custom, "Orvane", false}}) {
        const auto boxes = WatchBoxes([&] { ShowAlert("お知らせ", c.Kind, 0); },
                                      [](HWND box) { PostMessageW(box, WM_CLOSE, 0, 0); });
        ASSERT_EQ(boxes.size(), 1u) << c.Caption;
        EXPECT_EQ(boxes[0].Caption, c.Caption);
        EXPECT_EQ(boxes[0].HasIcon, c.Icon) << c.Caption;
        EXPECT_EQ(boxes[0].Text, "お知らせ");
    }
}

TEST_F(Alert, EnterEscTheButtonAndTheCloseBoxCloseIt) {
    const std::vector<std::pair<const char*, std::function<void(HWND)>>> ways = {
        {"Enter", [](HWND box) { PostMessageW(GetDlgItem(box, IDOK), WM_KEYDOWN, VK_RETURN, 0); }},
        {"Esc", [](HWND box) { PostMessageW(GetDlgItem(box, IDOK), WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"button", [](HWND box) { PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0); }},
        {"close box", [](HWND box) { PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto& [name, way] : ways) {
        const auto boxes = WatchBoxes([&] { ShowAlert("閉じる", TAlertKind::Error, 0); }, way);
        EXPECT_EQ(boxes.size(), 1u) << name; // returning at all means it closed
    }
}

TEST_F(Alert, OneOkButtonThatIsTheDefault) {
    WatchBoxes([] { ShowAlert("ボタン", TAlertKind::Error, 0); },
               [](HWND box) {
                   HWND ok = GetDlgItem(box, IDOK);
                   EXPECT_EQ(WindowText(ok), "OK");
                   EXPECT_TRUE(GetWindowLongW(ok, GWL_STYLE) & BS_DEFPUSHBUTTON);
                   PostMessageW(box, WM_CLOSE, 0, 0);
               });
}

TEST_F(Alert, IsCentredOnTheScreen) {
    const auto boxes = WatchBoxes([] { ShowAlert("まんなか", TAlertKind::Information, 0); },
                                  [](HWND box) { PostMessageW(box, WM_CLOSE, 0, 0); });
    ASSERT_EQ(boxes.size(), 1u);
    const RECT& f = boxes[0].Frame;
    EXPECT_NEAR((f.left + f.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((f.top + f.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
}

TEST_F(Alert, LongTextWrapsWithinHalfTheScreen) {
    const std::string text(400, 'x');
    const auto boxes =
        WatchBoxes([&] { ShowAlert(std::string("長い ") + text + " 文", TAlertKind::Error, 0); },
                   [](HWND box) { PostMessageW(box, WM_CLOSE, 0, 0); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_LE(boxes[0].Frame.right - boxes[0].Frame.left, GetSystemMetrics(SM_CXSCREEN) / 2 + 200);
}

TEST_F(Alert, CtrlCCopiesTheBoxAsText) {
    PutTextOnClipboard(L"まえ");
    WatchBoxes([] { ShowAlert("画像がありません。", TAlertKind::Error, 0); },
               [](HWND box) {
                   // The box's own loop takes the key while Ctrl is down.
                   HoldKeys({VK_CONTROL});
                   PostMessageW(GetDlgItem(box, IDOK), WM_KEYDOWN, 'C', 0);
                   PostMessageW(box, WM_CLOSE, 0, 0);
               });
    HoldKeys({});
    const std::wstring rule(27, L'-');
    EXPECT_EQ(ClipboardText(), rule + L"\r\nエラー\r\n" + rule + L"\r\n画像がありません。\r\n" +
                                   rule + L"\r\nOK   \r\n" + rule + L"\r\n");
}

} // namespace
