// The waits of the user-interface thread: what they answer, what they leave
// queued, and when they end.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "WindowTesting.h"
#include "base/Errors.h"
#include "platform/AnsweringWait.h"
#include "platform/AnsweringWork.h"
#include "platform/Application.h"

namespace {

using namespace std::chrono;

long long MillisecondsSince(steady_clock::time_point start) {
    return duration_cast<milliseconds>(steady_clock::now() - start).count();
}

struct TTestWindow {
    TTestWindow()
        : Handle(CreateWindowW(L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                               nullptr, nullptr, nullptr)) {}
    ~TTestWindow() { DestroyWindow(Handle); }
    HWND Handle;
};

// A message another thread sends is answered during the wait, a paint is
// done; input and posted messages stay queued for the command after.
TEST(AnsweringWait, AnswersSentMessagesAndPaintsButLeavesPostedOnesQueued) {
    const TTestWindow window;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    PostMessageW(window.Handle, WM_KEYDOWN, 'V', 0);
    PostMessageW(window.Handle, WM_COMMAND, 1, 0);
    InvalidateRect(window.Handle, nullptr, TRUE);
    std::atomic<long long> answeredAfter{-1};
    const auto start = steady_clock::now();
    std::thread sender([&] {
        DWORD_PTR result = 0;
        if (SendMessageTimeoutW(window.Handle, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result))
            answeredAfter = MillisecondsSince(start);
    });
    PauseAnswering(600);
    const long long waited = MillisecondsSince(start);
    sender.join();
    EXPECT_GE(answeredAfter, 0) << "the sent message was not answered";
    EXPECT_LT(answeredAfter, 500) << "answered only at the end of the wait";
    EXPECT_GE(waited, 590);
    RECT dirty;
    EXPECT_FALSE(GetUpdateRect(window.Handle, &dirty, FALSE)) << "not painted";
    EXPECT_TRUE(PeekMessageW(&message, window.Handle, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_TRUE(PeekMessageW(&message, window.Handle, WM_COMMAND, WM_COMMAND, PM_REMOVE));
}

TEST(AnsweringWait, EndsOnTheHandleOrAtTheBound) {
    const TOwnedHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    auto start = steady_clock::now();
    EXPECT_FALSE(WaitAnswering(event.get(), 300));
    EXPECT_GE(MillisecondsSince(start), 290);
    EXPECT_LT(MillisecondsSince(start), 1500);
    std::thread setter([&] {
        Sleep(200);
        SetEvent(event.get());
    });
    start = steady_clock::now();
    EXPECT_TRUE(WaitAnswering(event.get(), INFINITE));
    EXPECT_LT(MillisecondsSince(start), 1500);
    setter.join();
}

// Work on its own thread: its end, its error raised here, and work that
// outlives the wait running on with what it holds of its own.
TEST(AnsweringWork, GivesTheWorksEndItsErrorOrTheBound) {
    int result = 0;
    EXPECT_TRUE(RunAnswering([&] { result = 42; }, INFINITE));
    EXPECT_EQ(result, 42);
    EXPECT_THROW(RunAnswering([] { throw EClipboardError("x"); }, INFINITE), EClipboardError);

    const TOwnedHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const TOwnedHandle ended(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    auto held = std::make_shared<int>(7);
    const auto start = steady_clock::now();
    HANDLE releaseHandle = release.get(), endedHandle = ended.get();
    EXPECT_FALSE(RunAnswering(
        [held, releaseHandle, endedHandle] {
            WaitForSingleObject(releaseHandle, 10000);
            *held += 1;
            SetEvent(endedHandle);
        },
        300));
    EXPECT_LT(MillisecondsSince(start), 1500);
    SetEvent(release.get());
    EXPECT_EQ(WaitForSingleObject(ended.get(), 10000), WAIT_OBJECT_0);
    EXPECT_EQ(*held, 8);
}

// The two ways a command waits: on a handle, and on work of its own thread;
// each ends once the event is set.
std::vector<std::pair<const char*, std::function<void(HANDLE)>>> WaysToWaitUntil() {
    return {
        {"WaitAnswering", [](HANDLE event) { ASSERT_TRUE(WaitAnswering(event, 10000)); }},
        {"RunAnswering",
         [](HANDLE event) {
             ASSERT_TRUE(RunAnswering([event] { WaitForSingleObject(event, 10000); }, 10000));
         }},
    };
}

// What another program sends to the main window while a command waits is
// answered then, and the event set once the answer has come.
LRESULT SentDuringWait(HWND window, UINT message, const std::function<void(HANDLE)>& wait) {
    const TOwnedHandle answered(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    BOOL delivered = FALSE;
    DWORD_PTR result = 0;
    std::thread sender([&] {
        delivered = SendMessageTimeoutW(window, message, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
        SetEvent(answered.get());
    });
    wait(answered.get());
    sender.join();
    EXPECT_TRUE(delivered) << "not answered during the wait";
    return static_cast<LRESULT>(result);
}

using TWaitingCommand = TWindowTest;

// The command that waits goes on to use the window: a close sent meanwhile
// waits for the command's end, then closes the window.
TEST_F(TWaitingCommand, OutlivesACloseSentDuringTheWait) {
    for (const auto& [name, wait] : WaysToWaitUntil()) {
        SCOPED_TRACE(name);
        ShowNewWindow();
        const HWND window = Window->Handle();
        SentDuringWait(window, WM_CLOSE, wait);
        EXPECT_TRUE(IsWindow(window)) << "closed in the middle of the command";
        EXPECT_EQ(OrvanePreviewWindow, Window.get());
        Application.ProcessMessages();
        EXPECT_FALSE(IsWindow(window)) << "the close was lost";
        EXPECT_EQ(OrvanePreviewWindow, nullptr);
        CloseWindow();
    }
}

// The end of the session is refused while a command waits, and allowed
// again once the command has ended.
TEST_F(TWaitingCommand, RefusesTheEndOfTheSessionOnlyDuringTheWait) {
    for (const auto& [name, wait] : WaysToWaitUntil()) {
        SCOPED_TRACE(name);
        ShowNewWindow();
        const HWND window = Window->Handle();
        EXPECT_EQ(SentDuringWait(window, WM_QUERYENDSESSION, wait), FALSE);
        EXPECT_TRUE(IsWindow(window));
        Application.ProcessMessages();
        DWORD_PTR result = 0;
        ASSERT_TRUE(
            SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 5000, &result));
        EXPECT_EQ(result, static_cast<DWORD_PTR>(TRUE));
        CloseWindow();
    }
}

} // namespace
