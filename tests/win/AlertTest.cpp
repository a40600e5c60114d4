// The alert box: its kinds, the keys that close it, and Ctrl+C.
#include <gtest/gtest.h>

#include "FailingAllocations.h"
#include "WindowTesting.h"
#include "base/win32/WideText.h"
#include "platform/Application.h"
#include "platform/GdiHandles.h"
#include "support/stdDialogs.h"

namespace {

// SetUp runs before each test here, so InitializeApplication is called many times in one process
// and must bear that.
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
        // ShowAlert returns only once its box is closed, so the closing has to come from the
        // callback that is given the box. The message is posted, not sent, and so waits for the
        // box's own loop to take it.
        const auto boxes = WatchBoxes([&] { ShowAlert("お知らせ", c.Kind, 0); },
                                      [](HWND box) { PostMessageW(box, WM_CLOSE, 0, 0); });
        ASSERT_EQ(boxes.size(), 1u) << c.Caption;
        EXPECT_EQ(boxes[0].Caption, c.Caption);
        EXPECT_EQ(boxes[0].HasIcon, c.Icon) << c.Caption;
        EXPECT_EQ(boxes[0].Text, "お知らせ");
    }
}

TEST_F(Alert, EnterEscTheButtonAndTheCloseBoxCloseIt) {
    for (const auto& [name, way] : WaysToCloseABox()) {
        // A way that does not work shows as a test that hangs, not as a failed comparison.
        const auto boxes = WatchBoxes([&] { ShowAlert("閉じる", TAlertKind::Error, 0); }, way);
        EXPECT_EQ(boxes.size(), 1u) << name; // returning at all means it closed
    }
}

// Memory running out anywhere on the way (the texts, laying out the box,
// the list of windows it disables): the error goes on to the caller, no box
// is left behind and no window stays disabled. Once memory lasts, the alert
// is shown as always, and nothing else.
TEST_F(Alert, RunningOutOfMemoryLeavesNoBoxAndNoWindowDisabled) {
    // A second visible window of this thread gives the alert something to disable. STATIC is a
    // class Windows provides, so none has to be registered.
    const TOwned<HWND, TNullHandleTraits<HWND, DestroyWindow>> other(
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                        nullptr, nullptr));
    const std::string message(100, 'x'); // too long for a string's inline buffer: on the heap
    // Assigned only when a run gets through, so at the end it holds the boxes of the run in which
    // memory lasted.
    std::vector<TSeenBox> shown;
    bool otherWaited = false;
    std::vector<int> leftOver;
    int run = 0;
    const int failed = FailEachAllocationInTurn(
        [&] {
            shown = WatchBoxes([&] { ShowAlert(message, TAlertKind::Error, 0); },
                               [&](HWND box) {
                                   // Has to be read while the box is up, since the window is
                                   // enabled again afterwards.
                                   otherWaited = !IsWindowEnabled(other.get());
                                   PostMessageW(box, WM_CLOSE, 0, 0);
                               });
        },
        [&](std::exception_ptr error) {
            // Checked after each failed run, and the run's number is kept, so the message at the
            // end tells which allocations leave something behind.
            if (!IsOutOfMemory(error) || !BoxesOfThisThread().empty() ||
                !IsWindowEnabled(other.get()))
                leftOver.push_back(run);
            ++run;
        });
    // If no allocation had failed, the empty list below would prove nothing.
    EXPECT_GT(failed, 0);
    EXPECT_EQ(leftOver, std::vector<int>{}) << "runs that left a box or a disabled window";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, message);
    EXPECT_TRUE(otherWaited);
    EXPECT_TRUE(IsWindowEnabled(other.get()));
}

TEST_F(Alert, OneOkButtonThatIsTheDefault) {
    WatchBoxes([] { ShowAlert("ボタン", TAlertKind::Error, 0); },
               [](HWND box) {
                   // The button exists only while the box does, so the checks sit in the callback
                   // and closing comes last.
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
    // Halving whole numbers can lose one: a box 301 wide on a screen of 1920 may lie from 809 to
    // 1110, whose middle comes out as 959 and not 960.
    EXPECT_NEAR((f.left + f.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((f.top + f.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
}

TEST_F(Alert, LongTextWrapsWithinHalfTheScreen) {
    // One word without a space, so breaking lines at spaces alone would not keep the box narrow.
    const std::string text(400, 'x');
    const auto boxes =
        WatchBoxes([&] { ShowAlert(std::string("長い ") + text + " 文", TAlertKind::Error, 0); },
                   [](HWND box) { PostMessageW(box, WM_CLOSE, 0, 0); });
    ASSERT_EQ(boxes.size(), 1u);
    // The 200 leaves room for what surrounds the text; on a screen 1920 wide the limit is 1160.
    EXPECT_LE(boxes[0].Frame.right - boxes[0].Frame.left, GetSystemMetrics(SM_CXSCREEN) / 2 + 200);
}

TEST_F(Alert, CtrlCCopiesTheBoxAsText) {
    // A known earlier text, so that the result below can only come from the copy.
    PutTextOnClipboard(L"まえ");
    WatchBoxes([] { ShowAlert("画像がありません。", TAlertKind::Error, 0); },
               [](HWND box) {
                   // The box's own loop takes the key while Ctrl is down.
                   HoldKeys({VK_CONTROL});
                   // Posted ahead of WM_CLOSE and so taken first, while the box is still there to
                   // be copied.
                   PostMessageW(GetDlgItem(box, IDOK), WM_KEYDOWN, 'C', 0);
                   PostMessageW(box, WM_CLOSE, 0, 0);
               });
    // Lets go of Ctrl, which would otherwise stay down for whatever runs next.
    HoldKeys({});
    // The comparison is exact, down to the line ends and the three spaces behind OK.
    EXPECT_EQ(ClipboardText(), L"---------------------------\r\n"
                               L"エラー\r\n"
                               L"---------------------------\r\n"
                               L"画像がありません。\r\n"
                               L"---------------------------\r\n"
                               L"OK   \r\n"
                               L"---------------------------\r\n");
}

} // namespace
